/*
 * Exercises UI assets found by name or path (shaders, materials and fonts) and the copying of UI
 * components by Instantiate. Tests that need files point Content at a temporary directory and
 * write into it before loading, since scene, material and font paths resolve against that root.
 * Failures are checked through null results together with captured log lines or the problems
 * gathered in a ReadContext. The content root and default font outlast a single test, so the
 * fixture resets them afterwards.
 */
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/internal/Font.h"
#include "engine/ui/internal/TextRender.h"
#include "tests/engine/ui/UiTest.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>

namespace uitest {
namespace {

class UiAssetsTest : public UiTest {
protected:
    // Members are destroyed after TearDown, so the root moves away from the temporary directory
    // while that directory still exists.
    void TearDown() override {
        Content::SetRoot(originalRoot);
        Font::SetDefault("");
        CloseFonts();
        UiTest::TearDown();
    }
    // An output stream does not create folders, so the parents are made first. The stream is a
    // temporary and closes at the end of its statement, which means the file is complete before
    // the engine reads it.
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir.Path() / rel).parent_path());
        std::ofstream(dir.Path() / rel) << text;
    }
    testsupport::TempDir dir;
    // Read while the fixture is constructed, before a test body can change the root.
    std::filesystem::path originalRoot = Content::Root();
};

TEST_F(UiAssetsTest, MaterialsShadersAndCopies) {
    EXPECT_NE(Shader::Find("UI/UIGuideHole"), nullptr);
    EXPECT_EQ(Shader::Find("UI/Default"), Shader::Default());
    // An unknown name gives null and does not fall back to the default shader.
    EXPECT_EQ(Shader::Find("UI/NoSuchShader"), nullptr);

    Content::SetRoot(dir.Path());
    Write("materials/Guide.json",
          R"({"shader": "UI/UIGuideHole", "floats": {"_Feather": 3, "_HoleRadius": 30}})");
    Write("scenes/S.json",
          R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "A", "components": [{"type": "Image", "material": "materials/Guide.json"}]},
        {"name": "B", "components": [{"type": "Image", "material": "materials/Guide.json"}]}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow("S"));
    auto* canvas = SceneManager::ActiveScene()->FindRoot("Canvas");
    auto* a = canvas->Find("A")->GetComponent<Image>();
    auto* b = canvas->Find("B")->GetComponent<Image>();
    ASSERT_TRUE(a->material);
    // This compares pointers, so two separate materials with equal values would fail.
    EXPECT_EQ(a->material, b->material) << "the same material file is one shared material";
    EXPECT_EQ(a->material->shader()->name(), "UI/UIGuideHole");
    EXPECT_FLOAT_EQ(a->material->GetFloat("_HoleRadius"), 30);

    // A copy takes the shader and values and changes alone.
    a->material = Material::Copy(*a->material);
    a->material->SetFloat("_HoleWidth", 216);
    EXPECT_FLOAT_EQ(a->material->GetFloat("_Feather"), 3);
    // b still holds the material that a was copied from, so a value set on the copy must not
    // appear here.
    EXPECT_FALSE(b->material->HasFloat("_HoleWidth"));
    // With a material set, rendering uses that very object; once it is reset, the default shader
    // takes over.
    EXPECT_EQ(&b->materialForRendering(), b->material.get());
    b->material.reset();
    EXPECT_EQ(b->materialForRendering().shader(), Shader::Default());
}

TEST_F(UiAssetsTest, AMaterialNestedTooDeepIsRefusedWithATaggedLine) {
    Content::SetRoot(dir.Path());
    // The brackets balance, so the depth of 100000 is the reason for refusal and not a syntax
    // error. A reader that recursed once per level without a limit could run out of stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    Write("materials/Deep.json", R"({"shader": "UI/Default", "floats": {"_Feather": )" + deep + "}}");
    Write("scenes/S.json",
          R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "A", "components": [{"type": "Image", "material": "materials/Deep.json"}]}]}]})");
    LogCapture log;
    // The scene must still load: a refused material costs the image its material and nothing more.
    ASSERT_TRUE(SceneManager::LoadSceneNow("S"));
    auto* image = SceneManager::ActiveScene()->FindRoot("Canvas")->Find("A")->GetComponent<Image>();
    EXPECT_FALSE(image->material);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Content] ")) << log.All();
    EXPECT_TRUE(log.Contains("materials/Deep.json': cannot read: JSON nested deeper than")) << log.All();
}

TEST_F(UiAssetsTest, InstantiateCopiesEveryUiField) {
    GameObject* canvas = MakeCanvas();
    // A field that the copy skipped would keep its default, so a value set here proves something
    // only if it differs from that default.
    GameObject* card = MakeElement("Card", canvas, {10, 20}, {120, 60}, {0, 1}, {0, 1});
    RT(card)->localScale = {2, 2, 1};
    auto* img = card->AddComponent<Image>();
    img->color = {1, 0, 0, 0.5f};
    img->preserveAspect = true;
    auto* button = card->AddComponent<Button>();
    // The target is the card itself, inside the tree being copied, so the copy has to redirect it
    // to its own root. A target left on the original would make the copied button switch off the
    // wrong object.
    button->onClick.persistentCalls.push_back({Ref<GameObject>(card), "GameObject.SetActive", "false"});
    button->onClick.AddListener([] {});
    auto* label = MakeElement("Text", card, {0, 0}, {100, 40})->AddComponent<Label>();
    label->text = "词";
    label->fontSize = 30;
    label->alignment = TextAnchor::MiddleCenter;

    GameObject* copy = Instantiate(*card, canvas);
    auto* crt = RT(copy);
    EXPECT_EQ(crt->anchorMin, Vector2(0, 1));
    EXPECT_EQ(crt->anchoredPosition, Vector2(10, 20));
    EXPECT_EQ(crt->sizeDelta, Vector2(120, 60));
    EXPECT_EQ(crt->localScale, Vector3(2, 2, 1));
    EXPECT_EQ(copy->GetComponent<Image>()->color, Color(1, 0, 0, 0.5f));
    EXPECT_TRUE(copy->GetComponent<Image>()->preserveAspect);
    auto* copiedButton = copy->GetComponent<Button>();
    ASSERT_EQ(copiedButton->onClick.GetPersistentEventCount(), 1u);
    EXPECT_EQ(copiedButton->onClick.persistentCalls[0].target.Get(), copy)
        << "references point into the copy";
    EXPECT_EQ(copiedButton->onClick.RuntimeListenerCount(), 0u)
        << "code-added listeners belong to the original";
    // The test never assigns targetGraphic, yet the copied button must refer to the image beside
    // it and not to the original's.
    EXPECT_EQ(copiedButton->targetGraphic.Get(), copy->GetComponent<Image>());
    auto* copiedLabel = copy->Find("Text")->GetComponent<Label>();
    EXPECT_EQ(copiedLabel->text, "词");
    EXPECT_EQ(copiedLabel->alignment, TextAnchor::MiddleCenter);
    // One CJK character at size 30 advances 30, which shows that the font size was copied too.
    EXPECT_NEAR(copiedLabel->preferredWidth(), 30, 1);
}

TEST_F(UiAssetsTest, FontsFromContentAndAClearLineWhenTheUiFontIsMissing) {
    Content::SetRoot(dir.Path());
    const std::string serif = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc";
    // The face checks run only where this system font is installed; the failure checks after the
    // block run everywhere.
    if (std::filesystem::exists(serif)) {
        std::filesystem::create_directories(dir.Path() / "fonts");
        std::filesystem::copy_file(serif, dir.Path() / "fonts/Serif.ttc");
        ReadContext cx("test", ReadContext::Mode::Collect);
        // The number after # picks the face inside a font collection, here face 2.
        auto font = FontAsset::LoadContent("fonts/Serif.ttc#2", cx);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->faceIndex(), 2);
        auto* l = MakeElement("L", MakeCanvas(), {0, 0}, {500, 50})->AddComponent<Label>();
        l->text = "Mandarin";
        l->fontSize = 30;
        float sans = l->preferredWidth();
        l->font = font;
        EXPECT_GT(l->preferredWidth(), 0);
        // The same text at the same size measures differently, so the label really uses the new
        // font and has not kept the earlier width.
        EXPECT_NE(l->preferredWidth(), sans);
    }
    // A new context, so the count below holds just the two failed loads.
    ReadContext cx("test", ReadContext::Mode::Collect);
    EXPECT_FALSE(FontAsset::LoadContent("fonts/None.ttf", cx));
    // If the serif file was copied, the face suffix fails because it is not a number; otherwise
    // the file is missing. Either way one problem is added.
    EXPECT_FALSE(FontAsset::LoadContent("fonts/Serif.ttc#x", cx));
    EXPECT_EQ(cx.Problems().size(), 2u);

    LogCapture log;
    // Fonts already open are closed before the default changes, so the measurement below has to
    // open the missing path. The log capture starts earlier still, because the error is written
    // along the way.
    CloseFonts();
    Font::SetDefault("/no/such/font.ttc");
    auto* l = MakeElement("M", MakeCanvas(), {0, 0}, {100, 50})->AddComponent<Label>();
    l->text = "你好";
    // Without a usable font the text measures zero wide and the test carries on.
    EXPECT_EQ(l->preferredWidth(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Font] font file '/no/such/font.ttc' does not exist"));
}

} // namespace
} // namespace uitest
