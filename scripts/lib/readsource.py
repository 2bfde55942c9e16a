"""Reading C++ sources as scripts/readcalls does: comments and literals
blanked out, the functions declared in the open in a header, the definition
around each line (definitions start at column 0), and whether a name is
declared rather than called."""

import os
import re

SOURCE_SUFFIXES = (".h", ".cpp")
ACCESS = re.compile(r"^\s*(public|private|protected)\s*:")
CLASS_START = re.compile(r"^(?:template\s*<[^>]*>\s*)?(class|struct)\s+(?:\[\[\w+\]\]\s*)?(\w+)[^;]*$")
DECLARATION = re.compile(
    r"^\s*(?:\[\[nodiscard\]\]\s*)?(?:(?:virtual|static|inline|friend|explicit|constexpr)\s+)*"
    r"(?:const\s+)?[\w:]+(?:<[^()]*>)?[\s*&]+(?:const\s*)?[*&]*\s*([A-Za-z_]\w*)\s*\(")
NOT_A_TYPE = {"return", "else", "case", "co_return", "throw", "new", "delete", "goto"}
KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "catch", "decltype", "alignof",
            "static_assert", "operator"}



def strip_code(text):
    """The text with comments, string and character literals blanked out
    (newlines kept, so line numbers hold)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif c == "/" and text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append('R"' + re.sub(r"[^\n]", " ", text[i + 2:j - 1]) + '"')
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # digit separator 1'000
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * max(0, j - i - 2) + (c if j - i >= 2 else ""))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def source_files(root, folder):
    base = os.path.join(root, folder)
    for dirpath, dirnames, filenames in os.walk(base):
        dirnames.sort()
        for f in sorted(filenames):
            if f.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(dirpath, f), root).replace(os.sep, "/")


def read_text(root, rel):
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        return f.read()


def public_declarations(text):
    """(name, line) of every function declared in the open in a header."""
    found = []
    access = []  # one entry per open class: its current access
    depth = 0
    class_depths = []
    for number, line in enumerate(strip_code(text).split("\n"), 1):
        m = CLASS_START.match(line.strip()) if not line.strip().startswith(("enum", "friend")) else None
        opened_class = False
        if m and "{" in line:
            class_depths.append(depth)
            access.append("private" if m.group(1) == "class" else "public")
            opened_class = True
        m2 = ACCESS.match(line)
        if m2 and access:
            access[-1] = m2.group(1)
        in_open = not access or access[-1] == "public"
        # A declaration is at namespace scope or directly in a class body.
        at_member_level = (not class_depths and depth <= 1) or (class_depths and depth == class_depths[-1] + 1)
        if in_open and not opened_class and at_member_level:
            d = DECLARATION.match(line)
            if d and d.group(1) not in KEYWORDS and line.split()[0] not in NOT_A_TYPE:
                found.append((d.group(1), number))
        for ch in line:
            if ch == "{":
                depth += 1
            elif ch == "}":
                depth -= 1
                if class_depths and depth == class_depths[-1]:
                    class_depths.pop()
                    access.pop()
    return found



def definition_name(signature):
    """The qualified name a column-0 definition defines, or None when the
    text defines no function (a variable, a type)."""
    s = re.sub(r"\s+", " ", signature)
    s = re.sub(r"^template ?<.*?> ?", "", s)
    # The first "(" at template depth 0 ends the name.
    depth = 0
    for i, ch in enumerate(s):
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth = max(0, depth - 1)
        elif ch == "(" and depth == 0:
            head = s[:i].rstrip()
            if "=" in head.replace("operator=", "").replace("==", ""):
                # A variable with an initialiser (a table, a lambda).
                m = re.search(r"([\w:]+)\s*(?:\[[^\]]*\])?\s*=", head)
                return m.group(1) if m else None
            m = re.search(r"((?:[\w~]+::)*(?:operator\s*\S+|~?\w+))$", head)
            return m.group(1) if m else None
        elif ch == "=" and depth == 0:
            m = re.search(r"([\w:]+)\s*(?:\[[^\]]*\])?\s*$", s[:i])
            return m.group(1) if m else None
    return None


COLUMN0_SKIP = re.compile(r"^(?:#|}|namespace\b|using\b|extern\b|typedef\b|static_assert\b|enum\b|friend\b)")


def enclosing_functions(lines):
    """For each line (1-based list), the name of the definition around it,
    or "(file scope)". Definitions start at column 0; a member defined in its
    class (a header) is class::member."""
    names = ["(file scope)"] * (len(lines) + 2)
    i = 0
    n = len(lines)
    while i < n:
        line = lines[i]
        if not line or line[0].isspace() or COLUMN0_SKIP.match(line):
            i += 1
            continue
        cls = CLASS_START.match(line.strip())
        if cls and not line.startswith("enum"):
            i = class_body(lines, i, cls.group(2), names)
            continue
        # Gather the signature up to the first "{" or ";" outside parentheses.
        j, sig, paren = i, "", 0
        end = None
        while j < n and end is None:
            for k, ch in enumerate(lines[j]):
                if ch == "(":
                    paren += 1
                elif ch == ")":
                    paren -= 1
                elif ch in "{;" and paren == 0:
                    end = (j, k, ch)
                    break
                sig += ch
            if end is None:
                sig += " "
                j += 1
        if end is None:
            break
        j, k, ch = end
        if ch == ";":
            i = j + 1
            continue
        name = definition_name(sig) or "(file scope)"
        last = match_brace(lines, j, k)
        for t in range(i, last + 1):
            names[t + 1] = name
        i = last + 1
    return names


def match_brace(lines, j, k):
    """The line of the brace closing the one at lines[j][k]."""
    depth = 0
    for t in range(j, len(lines)):
        start = k if t == j else 0
        for ch in lines[t][start:]:
            if ch == "{":
                depth += 1
            elif ch == "}":
                depth -= 1
                if depth == 0:
                    return t
    return len(lines) - 1


def class_body(lines, i, cls, names):
    """Names the members defined inside a class at column 0's body; returns
    the line after the class."""
    j = i
    while j < len(lines) and "{" not in lines[j]:
        j += 1
    if j >= len(lines):
        return len(lines)
    last = match_brace(lines, j, lines[j].index("{"))
    t = j + 1
    while t < last:
        line = lines[t]
        m = re.match(r"^\s+(?:\[\[nodiscard\]\]\s*)?(?:[\w:<>,*&~\s]+?\s)?[*&]*(~?\w+)\s*\(", line)
        if m and m.group(1) not in KEYWORDS and "{" in line and ";" not in line.split("{")[0]:
            end = match_brace(lines, t, line.index("{"))
            for u in range(t, end + 1):
                names[u + 1] = f"{cls}::{m.group(1)}"
            t = end + 1
            continue
        t += 1
    return last + 1



def is_declaration(line, start):
    """A name at `start` that is declared or defined here, not called: a type
    (or a class qualifier) stands straight before it."""
    before = line[:start]
    if re.search(r"::\s*$", before) and not re.search(r"(?:\.|->)\s*[\w:]*::\s*$", before):
        # tX::read( at column 0 is a definition; brevanth::read( in a body is a call.
        return re.match(r"^\S", line) is not None and "=" not in before and "(" not in before
    m = re.search(r"([\w>*&]+)\s*[*&]*\s*$", before)
    if not m or before.rstrip().endswith((".", "->", ",", "(", "=", "!", "?", ":", "&&", "||", "return")):
        return False
    word = m.group(1).rstrip("*&")
    if word in NOT_A_TYPE or word in KEYWORDS or word in ("and", "or", "not", "co_await"):
        return False
    return bool(re.match(r"[\w>]", word[-1:]))
