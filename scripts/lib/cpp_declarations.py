"""A small reader of C++ declarations at namespace and class scope: enough to name-check data
members, constants and file-local functions without a compiler. Function bodies, initialisers
and enum bodies are skipped whole; comments, literals and preprocessor lines are blanked first."""
import re
from dataclasses import dataclass, field

IDENT = re.compile(r"[A-Za-z_]\w*")


def blank(text):
    """The text with comments, string and character literals and preprocessor lines replaced by
    spaces (newlines kept, so offsets and line numbers stay)."""
    out = list(text)
    i, n = 0, len(text)
    line_start = True

    def wipe(a, b):
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = " "

    while i < n:
        c = text[i]
        if c == "\n":
            line_start = True
            i += 1
            continue
        if line_start and c == "#":
            j = i
            while j < n and not (text[j] == "\n" and text[j - 1] != "\\"):
                j += 1
            wipe(i, j)
            i = j
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            wipe(i, j)
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            wipe(i, j)
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")
                                                     or text[i - 1] in "uUL8"):
            open_paren = text.find("(", i + 2)
            delim = text[i + 2:open_paren]
            j = text.find(")" + delim + '"', open_paren)
            j = n if j < 0 else j + len(delim) + 2
            wipe(i + 2, j - 1)
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            wipe(i + 1, j)
            i = j + 1
        else:
            i += 1
    return "".join(out)


def without_angles(s):
    """s without its balanced <...> groups (template arguments); unbalanced text stays."""
    out, stack = [], []
    for ch in s:
        if ch == "<":
            stack.append(len(out))
            out.append(ch)
        elif ch == ">" and stack:
            del out[stack.pop():]
        else:
            out.append(ch)
    return "".join(out)


def top_level_split(s, sep=","):
    parts, depth, cur = [], 0, []
    for ch in s:
        if ch in "([{<":
            depth += 1
        elif ch in ")]}>":
            depth = max(0, depth - 1)
        if ch == sep and depth == 0:
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(ch)
    parts.append("".join(cur))
    return parts


@dataclass
class Scope:
    kind: str  # "file", "namespace", "anonymous", "class"
    name: str = ""
    access: str = "public"
    fields: set = field(default_factory=set)
    parent: "Scope" = None

    def file_local(self):
        s = self
        while s:
            if s.kind == "anonymous":
                return True
            s = s.parent
        return False


@dataclass
class Declaration:
    kind: str  # "variable" or "function"
    name: str
    offset: int
    scope: Scope
    access: str
    words: set  # static, constexpr, inline, const, ...
    constant: bool = False
    definition: bool = False
    qualified: bool = False  # Class::Name, a member defined out of its class


ACCESS = re.compile(r"^\s*(public|private|protected)\s*:(?!:)")
FIELDS = re.compile(r"^\s*TESS_FIELDS(_INHERIT)?\s*\(([^)]*)\)")
CLASS_HEAD = re.compile(r"^\s*(?:\[\[[^\]]*\]\]\s*)?(class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?(\w*)"
                        r"(?:\s+final)?\s*(?::[^{]*)?$", re.S)
EXTERN_C = re.compile(r'^\s*extern\s*"\s*"\s*$')
NAMESPACE_HEAD = re.compile(r"^\s*(?:inline\s+)?namespace\s*([\w:]*)\s*$")
TEMPLATE_PREFIX = re.compile(r"^\s*template\s*<")
SKIP_STATEMENT = re.compile(r"^\s*(using|typedef|friend|static_assert|enum|template|namespace|extern\s+template|"
                            r"(class|struct|union)\s+[\w:]+\s*$|operator)\b")
KEYWORDS = {"void", "bool", "char", "int", "long", "short", "unsigned", "signed", "float", "double", "auto",
            "decltype", "alignas", "noexcept", "sizeof", "requires", "const", "static", "inline", "constexpr",
            "explicit", "virtual", "operator"}
QUALIFIERS = {"static", "constexpr", "inline", "const", "mutable", "thread_local", "extern", "constinit",
              "volatile"}


def strip_template_prefix(s):
    m = TEMPLATE_PREFIX.match(s)
    if not m:
        return s
    depth, i = 0, m.end() - 1
    while i < len(s):
        if s[i] == "<":
            depth += 1
        elif s[i] == ">":
            depth -= 1
            if depth == 0:
                return s[i + 1:]
        i += 1
    return s


def function_like(head):
    flat = without_angles(head)
    if re.search(r"\boperator\b", flat):
        return True
    p = flat.find("(")
    if p < 0:
        return False
    e = flat.find("=")
    return e < 0 or p < e


def declarations(text):
    """Every declaration at namespace and class scope of a C++ source text."""
    work = list(blank(text))
    src = "".join(work)
    found = []
    scope = Scope("file")
    start = 0
    i, n = 0, len(src)

    def peel(s, offset):
        """Reads the access specifiers and the field list (which opens a public section) that
        come before a declaration, in any order; returns the rest and its offset."""
        while True:
            m = ACCESS.match(s) or FIELDS.match(s)
            if not m:
                return s, offset
            if scope.kind == "class":
                if m.re is ACCESS:
                    scope.access = m.group(1)
                else:
                    names = [x.strip() for x in m.group(2).split(",")]
                    scope.fields.update(names[2:] if m.group(1) else names[1:])
                    scope.access = "public"
            offset += m.end()
            s = s[m.end():]

    def statement(a, b, ended_by_block):
        s, offset = peel("".join(work[a:b]), a)
        if not s.strip() or SKIP_STATEMENT.match(s):
            return
        s = re.sub(r"\[\[[^\]]*\]\]", lambda x: " " * len(x.group(0)), s)
        if function_like(s):
            flat = without_angles(s)
            pointer = re.search(r"\(\s*\*\s*([A-Za-z_]\w*)\s*([\[)(])", flat)
            if pointer and pointer.start() == flat.find("(") and pointer.group(2) != "(":
                # a pointer to a function, or an array of them: a variable
                words = set(IDENT.findall(flat[:pointer.start()])) & QUALIFIERS
                found.append(Declaration("variable", pointer.group(1), offset + pointer.start(1), scope,
                                         scope.access, words, "constexpr" in words))
                return
            for name in re.finditer(r"(~?[A-Za-z_]\w*)\s*\(", flat):
                if name.group(1) not in KEYWORDS:
                    qualified = flat[:name.start()].rstrip().endswith("::")
                    words = set(IDENT.findall(flat[:name.start()])) & QUALIFIERS
                    found.append(Declaration("function", name.group(1), offset + name.start(1), scope,
                                             scope.access, words, definition=ended_by_block,
                                             qualified=qualified))
                    break
            return
        declarators = top_level_split(s)
        first = declarators[0]
        m = re.match(r"^(.*?)(\b[A-Za-z_]\w*)\s*(\[[^\]]*\]\s*)*(:\s*\d+\s*)?(=.*|\{.*)?$", first, re.S)
        if not m:
            return
        prefix = m.group(1)
        words = set(IDENT.findall(prefix)) & QUALIFIERS
        type_part = without_angles(prefix)
        pointer_or_ref = "*" in type_part or "&" in type_part
        if "&" in type_part and not re.search(r"\*\s*const\s*$", type_part):
            return  # a reference names something else
        const_object = ("const" in words and not pointer_or_ref) or bool(re.search(r"\*\s*const\s*$", type_part))
        for k, d in enumerate(declarators):
            dm = re.match(r"^(.*?)(\b[A-Za-z_]\w*)\s*(\[[^\]]*\]\s*)*(:\s*\d+\s*)?(=.*|\{.*)?$", d, re.S)
            if not dm or not dm.group(2):
                continue
            name = dm.group(2)
            if name in QUALIFIERS:
                continue
            at = offset + sum(len(x) + 1 for x in declarators[:k]) + dm.start(2)
            constant = "constexpr" in words or (const_object and (scope.kind != "class" or "static" in words))
            found.append(Declaration("variable", name, at, scope, scope.access, words, constant))

    while i < n:
        c = src[i]
        if c == ";":
            statement(start, i, False)
            start = i + 1
        elif c == "{":
            head, _ = peel("".join(work[start:i]), start)
            body = strip_template_prefix(head)
            flat_body = without_angles(body)
            ns = NAMESPACE_HEAD.match(head)
            cls = CLASS_HEAD.match(flat_body) if "(" not in flat_body and "=" not in flat_body else None
            if ns or EXTERN_C.match(head):
                scope = Scope("anonymous" if ns and not ns.group(1) else "namespace",
                              ns.group(1) if ns else "", parent=scope)
                start = i + 1
            elif cls:
                scope = Scope("class", cls.group(2), "private" if cls.group(1) == "class" else "public",
                              parent=scope)
                start = i + 1
            else:
                depth, j = 1, i + 1
                while j < n and depth:
                    if src[j] == "{":
                        depth += 1
                    elif src[j] == "}":
                        depth -= 1
                    j += 1
                j -= 1  # the matching brace
                for k in range(i + 1, j):
                    if work[k] != "\n":
                        work[k] = " "
                if not re.match(r"^\s*enum\b", body) and function_like(head):
                    rest = src[j + 1:j + 200].lstrip()
                    if not rest.startswith((",", "{")):  # not a member initialiser of a constructor
                        statement(start, j + 1, True)
                        start = j + 1
                i = j
        elif c == "}":
            statement(start, i, False)
            if scope.parent:
                scope = scope.parent
            start = i + 1
        i += 1
    return found


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1
