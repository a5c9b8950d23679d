#pragma once
// A component's editor-set fields by the names scene files give them, for tests that read or
// change a private one (a credential) the way content sets it.
#include "engine/core/FieldCodec.h"
#include "engine/core/Json.h"
#include "engine/core/ReadContext.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Sets one field as a scene file's {"name": value} would.
template <class T> void SetField(T& target, const std::string& name, engine::Json value) {
    engine::Json object = engine::Json::object();
    object[name] = std::move(value);
    engine::ReadContext cx("test", engine::ReadContext::Mode::Collect);
    engine::ReadFields(engine::FieldsOf<T>(), object, &target, cx);
    EXPECT_FALSE(cx.HasProblems()) << name;
}

// One field's value as a scene file would hold it; null when the type has no such field.
template <class T> engine::Json FieldValue(const T& target, const std::string& name) {
    return engine::WriteFields(engine::FieldsOf<T>(), &target).value(name, engine::Json());
}

} // namespace testsupport
