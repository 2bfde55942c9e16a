"""The call graph of the built program, read from its object files, and the
functions in it from which rows are read.

Every object of a library built from the checkout (build/CMakeFiles/
<name>_lib.dir/<source>.o) is disassembled (objdump -drtw). A function's
callees are the functions its code names: each relocation against a function
symbol (a call, a jump, an address taken: a lambda handed to std::function, a
callback), and each call or address the assembler resolved within the
section, without a relocation, that objdump names (a static helper called;
the invoker of a lambda handed to a std::function, stored or passed to a
helper in another file). Pieces the compiler split off (f.cold, f.part.0,
f.isra.0, f.constprop.0) count as the function. The build is -O2 without -g:
a call into another object stays a call, an inline function that was
inlined is part of its callers (so a write inlined into its caller leaves
the caller reading: listed, never hidden).

An inline function of a header may be inlined into every caller, or its
copies be emitted in its callers' objects only. The headers given are
therefore compiled once more, together (in parts where two of them clash
when compiled together, as no source includes them), with a library's
command from the build's compile_commands.json, every inline function kept
and none inlined into another (-fkeep-inline-functions -O0), and
disassembled as objects of their own; each function a header defines in its
text is defined by that header too, so a read in an inline wrapper is the
header's.

A virtual call is an indirect call the objects cannot name. A function that
makes one is given as callees every definition of each virtual function
whose name its source calls (the overrides): the source body is found by the
function's qualified name, as the listing finds an enclosing function.

A lambda a constructor stores in a std::function is called later, by a
member of its class, through a pointer: each member of the class that makes
an indirect call (or calls a std::function not inlined) is given as callees
the invokers of the lambdas the class's constructors wrote.

A template is compiled only where it is used: one that a layer's header
defines and only program code instantiates is program code's function in
the graph, not the header's, so the graph does not make it a read of the
layer; the name rule still finds it by its name.

A function reads when rows reach it: it is a seed (the database link's
functions that open a result set, SEEDS) or calls, directly or through other
functions, one that reads.
"""

import json
import os
import re
import shlex
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor

from readsource import enclosing_functions, read_text, strip_code

# The platform's database-link functions that open a result set: the
# dataset's open (a query's SELECT, a client dataset's rows) and the
# server's lists of tables and of a table's indexes. Every read of stored
# data passes through one of them; virtual calls below them (the session's
# Run, the dataset's InternalOpen) are no longer the callers' concern.
SEEDS = (
    "brevanth::TDataSet::Open",
    "brevanth::TCustomConnection::GetTableNames",
    "brevanth::TCustomQuery::IndexDefs",
)

CLONE = re.compile(r"(?:\.(?:cold|part|isra|constprop|lto_priv|localalias)(?:\.\d+)?)+$")
SYMBOL_LINE = re.compile(r"^([0-9a-f]+) (.{7}) (\S+)\t([0-9a-f]+) (.+)$")
FUNCTION_START = re.compile(r"^([0-9a-f]+) <(.+)>:$")
RELOCATION = re.compile(r"\bR_X86_64_\w+\t(\S+?)(?:([+-])0x([0-9a-f]+))?$")
LOCAL_CALL = re.compile(r"\t(?:call|jmp)\s+[0-9a-f]+ <([^>+]+)>")
# An address computed relative to the instruction (lea, mov) that the
# assembler resolved within the section: objdump names it after "#".
LOCAL_ADDRESS = re.compile(r"\(%rip\).*#\s+([0-9a-f]+) <")
INDIRECT_CALL = re.compile(r"\t(?:call|jmp)\s+\*(?!.*\(,)")
NAMESPACE = re.compile(r"^namespace ([\w:]+) \{", re.M)
# The headers' objects: their functions are local to them (-fno-weak), and
# one function compiled in two of them is the same header's.
INLINE_TAG = "(inline functions of the headers)"
# A header that holds a class's internals, compiled after the class's own.
INTERNALS = re.compile(r"_internals?\.h$")
# A call of what a std::function holds, where the compiler did not inline it.
FUNCTION_CALL = re.compile(r"^std::function<.*>::operator\(\)$")
VIRTUAL_DECLARATION = re.compile(r"\bvirtual\b[^;{()]*?\b(\w+)\s*\(|\b(\w+)\s*\([^;{}]*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override|final)\b")


def object_files(build):
    """(source, object path) of every library object whose source is in the
    checkout, by the folder CMake gives it: CMakeFiles/<lib>.dir/<source>.o."""
    base = os.path.join(build, "CMakeFiles")
    found = []
    if not os.path.isdir(base):
        return found
    for lib in sorted(os.listdir(base)):
        if not lib.endswith("_lib.dir"):
            continue
        top = os.path.join(base, lib)
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames.sort()
            for f in sorted(filenames):
                if f.endswith(".o"):
                    path = os.path.join(dirpath, f)
                    found.append((os.path.relpath(path, top)[:-2].replace(os.sep, "/"), path))
    return found


def disassemble(path):
    """The object's code (objdump -drtw) and its relocations (objdump -rw)."""
    texts = []
    for how in ("-drtw", "-rw"):
        done = subprocess.run(["objdump", how, "--no-show-raw-insn", path],
                              capture_output=True, text=True, errors="replace")
        if done.returncode != 0:
            raise OSError(f"objdump {path}: {done.stderr.strip() or 'status ' + str(done.returncode)}")
        texts.append(done.stdout)
    return texts


def table_entries(text):
    """The functions an object's tables of functions hold (vtables, tables
    of handlers): what an indirect call can reach."""
    found = set()
    table = False
    for line in text.split("\n"):
        if line.startswith("RELOCATION RECORDS FOR ["):
            table = line.startswith("RELOCATION RECORDS FOR [.data.rel.ro")
        elif table:
            parts = line.split()
            if len(parts) == 3 and parts[1] == "R_X86_64_64" and not parts[2].startswith(("_ZTI", "_ZTS", "_ZTV", ".")):
                found.add(CLONE.sub("", parts[2].split("+")[0]))
    return found


def parse_object(text, tag):
    """{function: (callees, makes an indirect call)} of one object's
    disassembly. Local symbols are named with `tag` (the object) so two
    objects' static helpers of one name stay apart."""
    local = set()
    sections = {}  # section -> sorted [(start, end, symbol)]
    section = None
    functions = {}
    current = None

    def function_at(name, spot):
        for start, end, symbol in sections.get(name, ()):
            if start <= spot < end:
                return own(symbol, local, tag)
        return None

    for line in text.split("\n"):
        m = SYMBOL_LINE.match(line)
        if m and "F" in m.group(2):
            name = m.group(5).split()[-1]
            if m.group(2)[0] == "l":
                local.add(name)
            start = int(m.group(1), 16)
            sections.setdefault(m.group(3), []).append((start, start + int(m.group(4), 16), name))
            continue
        if line.startswith("Disassembly of section "):
            section = line[len("Disassembly of section "):].rstrip(":")
            continue
        m = FUNCTION_START.match(line)
        if m:
            current = functions.setdefault(own(m.group(2), local, tag), [set(), False])
            continue
        if current is None or not line.startswith(" "):
            continue
        if INDIRECT_CALL.search(line):
            current[1] = True
        r = RELOCATION.search(line)
        if r:
            target, sign, addend = r.group(1), r.group(2), int(r.group(3) or "0", 16)
            if target.startswith("."):
                # A section and an offset: a function of this object (a call
                # out of a cold part), found by its address.
                current[0].add(function_at(target, (addend if sign != "-" else -addend) + 4))
            else:
                current[0].add(own(target.split("@")[0], local, tag))
            continue
        c = LOCAL_CALL.search(line) or LOCAL_ADDRESS.search(line)
        if c:
            # Without a relocation the target is in this section: a static
            # helper called, or a function's address taken (the invoker of a
            # lambda handed to a std::function) that only a call through the
            # pointer, somewhere else, reaches.
            current[0].add(own(c.group(1), local, tag) if c.re is LOCAL_CALL
                           else function_at(section, int(c.group(1), 16)))
    for name, entry in functions.items():
        entry[0].discard(name)
        entry[0].discard(None)
    return functions


def own(symbol, local, tag):
    base = CLONE.sub("", symbol)
    return f"{tag}:{base}" if symbol in local or base in local else base


def demangle(symbols):
    """{symbol: demangled} by one c++filt."""
    symbols = sorted(symbols)
    plain = [s.split(":", 1)[1] if ":" in s else s for s in symbols]
    done = subprocess.run(["c++filt"], input="\n".join(plain) + "\n", capture_output=True, text=True)
    if done.returncode != 0:
        raise OSError(f"c++filt: {done.stderr.strip()}")
    return dict(zip(symbols, done.stdout.split("\n")))


def qualified_name(demangled):
    """The function's qualified name without namespace brevanth, return type
    or parameters: "tX::find" of "bool brevanth::tX::find(int) const". A
    lambda's is its enclosing function's."""
    demangled = demangled.replace("(anonymous namespace)::", "")
    depth = 0
    start = 0
    for i, ch in enumerate(demangled):
        if ch in "<[{":
            depth += 1
        elif ch in ">]}":
            depth -= 1
        elif ch == " " and depth == 0:
            start = i + 1  # a return type ends here
        elif ch == "(" and depth == 0:
            if demangled[:i].endswith("operator"):
                continue  # operator(): its parameters are the next "("
            name = demangled[start:i]
            break
    else:
        name = demangled[start:]
    return re.sub(r"\[abi:\w+\]", "", name.replace("brevanth::", ""))


def unqualified(name):
    """The last part of a qualified name, its template arguments left out."""
    depth = 0
    last = 0
    for i, ch in enumerate(name):
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        elif ch == ":" and depth == 0 and name[i - 1:i] == ":":
            last = i + 1
    return re.sub(r"<.*$", "", name[last:])


def stored_lambda_class(name):
    """The class whose constructor wrote the lambda a std::function's
    invoker (std::_Function_handler<..., C::C(...)::{lambda()#1}>::_M_invoke)
    calls: "C"; None for any other function. A lambda another function
    writes is called where it is handed on, which the graph sees."""
    if not (name.startswith("std::_Function_handler<") and name.endswith(">::_M_invoke")):
        return None
    end = name.find("::{lambda")
    head = re.sub(r"\)(?: const)?$", ")", name[:end]) if end > 0 else ""
    if not head.endswith(")"):
        return None
    depth = 0
    for i in range(len(head) - 1, -1, -1):
        depth += {")": 1, "(": -1}.get(head[i], 0)
        if depth == 0:
            m = re.search(r"((?:\w+::)*(\w+))::(\w+)$", head[:i])
            return m.group(1) if m and m.group(2) == m.group(3) else None
    return None


class Graph:
    """The program's functions, their callees and which of them read."""

    def __init__(self, functions, origin, names, entries, sources):
        self.sources = sources      # the sources whose objects were read
        self.functions = functions  # symbol -> (callees, indirect)
        self.entries = entries      # functions an indirect call can reach
        self.origin = origin        # symbol -> sources defining it
        self.names = names          # symbol -> qualified name (no namespace)
        self.readers = set()

    def add_virtual_calls(self, bodies, virtual_names):
        """Gives each function that makes an indirect call the definitions
        of the virtual functions its source calls by name."""
        by_name = {}
        for symbol in self.entries:
            by_name.setdefault(unqualified(self.names.get(symbol, "")), set()).add(symbol)
        for symbol, (callees, indirect) in self.functions.items():
            if not indirect:
                continue
            for body in bodies.get(self.names.get(symbol, ""), ()):
                for v in virtual_names:
                    if v in by_name and re.search(r"(?<![\w~])" + re.escape(v) + r"\s*\(", body):
                        callees |= by_name[v] - {symbol}

    def add_stored_calls(self):
        """Gives each member of a class that calls through a std::function
        the invokers of the lambdas the class's constructors hand to one: a
        constructor that stores a lambda takes its invoker's address, and
        the member that calls it later reaches it only through a pointer."""
        held = {}
        for symbol, name in self.names.items():
            owner = stored_lambda_class(name)
            if owner:
                held.setdefault(owner, set()).add(symbol)
        for symbol, (callees, indirect) in self.functions.items():
            owner = self.names.get(symbol, "").rpartition("::")[0]
            if owner in held and (indirect or any(
                    FUNCTION_CALL.match(self.names.get(c, "")) for c in callees)):
                callees |= held[owner] - {symbol}

    def find_readers(self, seeds=SEEDS, stops=lambda name: False):
        """The readers; a function `stops` takes by its unqualified name (a
        write, a close) reads only for itself, not for its callers, and
        destructors read for nobody."""
        callers = {}
        for symbol, (callees, _) in self.functions.items():
            for c in callees:
                callers.setdefault(c, set()).add(symbol)
        todo = [s for s, n in self.names.items() if "brevanth::" + n in seeds or n in seeds]
        self.readers = set(todo)
        while todo:
            callee = todo.pop()
            name = unqualified(self.names.get(callee, ""))
            if name.startswith("~") or stops(name):
                continue
            for caller in callers.get(callee, ()):
                if caller not in self.readers:
                    self.readers.add(caller)
                    todo.append(caller)
        return self.readers

    def reading_names(self, folders):
        """{unqualified name: set of qualified names} of the readers defined
        in sources of the given folders (prefixes of the source path)."""
        found = {}
        for symbol in self.readers:
            if any(src.startswith(folders) for src in self.origin.get(symbol, ())):
                name = self.names.get(symbol, "")
                found.setdefault(unqualified(name), set()).add(name)
        return found

    def called_from(self, callers, callees):
        """Unqualified names of the readers defined in sources under
        `callees` that a function defined under `callers` calls itself."""
        found = set()
        for symbol, (called, _) in self.functions.items():
            if any(src.startswith(callers) for src in self.origin.get(symbol, ())):
                for c in called & self.readers:
                    if any(src.startswith(callees) for src in self.origin.get(c, ())):
                        found.add(unqualified(self.names.get(c, "")))
        return found


def build_graph(root, build, headers=(), jobs=2):
    """The graph of every library object under `build` whose source is in
    `root`, and of the inline functions of `headers` (paths in `root`);
    raises OSError naming a missing build, an object that could not be read
    or headers that could not be compiled."""
    # The platform's own files stand below its database link and never call it.
    objects = [(src, path) for src, path in object_files(build)
               if os.path.isfile(os.path.join(root, src)) and (src.startswith("platform/db/") or not src.startswith("platform/"))]
    if not objects:
        raise OSError(f"{build}: no library objects of {root} (build the libraries first)")
    with tempfile.TemporaryDirectory() as tmp:
        with ThreadPoolExecutor(max_workers=1) as compiler, ThreadPoolExecutor(max_workers=jobs) as pool:
            inline = compiler.submit(compile_headers, build, headers, tmp) if headers else None
            texts = list(pool.map(lambda o: disassemble(o[1]), objects))
            if inline:
                made = [(None, path) for path in inline.result()]
                texts += pool.map(lambda o: disassemble(o[1]), made)
                objects += made
    functions = {}
    origin = {}
    entries = set()
    for (src, _), (text, relocations) in zip(objects, texts):
        entries |= table_entries(relocations)
        for symbol, (callees, indirect) in parse_object(text, src or INLINE_TAG).items():
            entry = functions.setdefault(symbol, [set(), False])
            entry[0] |= callees
            entry[1] = entry[1] or indirect
            origin.setdefault(symbol, set()).update([src] if src else [])
    named = set(functions)
    for entry in functions.values():
        named |= entry[0]
    names = {s: qualified_name(d) for s, d in demangle(named).items()}
    # An inline function is defined by its header too, whichever objects
    # hold a copy of it; the headers' own object defines nothing.
    defined = inline_definitions(root, headers)
    for symbol in functions:
        origin[symbol] |= defined.get(names.get(symbol, ""), set())
    return Graph(functions, origin, names, entries & named, {src for src, _ in objects if src})


def compiler_command(build):
    """The compiler's words without input and output that compile a
    library's C++ source, from the build's compile_commands.json, through
    the build's compiler launcher (ccache) when it has one."""
    path = os.path.join(build, "compile_commands.json")
    try:
        with open(path, encoding="utf-8") as f:
            commands = json.load(f)
    except (OSError, ValueError) as e:
        raise OSError(f"{path}: {e} (configure the build with CMake first)") from None
    for entry in commands:
        words = entry.get("arguments") or shlex.split(entry.get("command", ""))
        if "_lib.dir" in " ".join(words) and entry.get("file", "").endswith(".cpp"):
            kept = []
            skip = False
            for word in words:
                if skip or word in ("-o", "-c"):
                    skip = not skip
                    continue
                if word != entry["file"] and not word.endswith(os.sep + entry["file"]):
                    kept.append(word)
            return launcher(build) + kept
    raise OSError(f"{path}: no C++ source of a library (configure the build with CMake first)")


def launcher(build):
    """The compiler cache the build compiles through (CMakeLists.txt's
    CCACHE_PROGRAM), or none."""
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("CCACHE_PROGRAM:"):
                    value = line.split("=", 1)[1].strip()
                    return [value] if value and os.path.isfile(value) else []
    except OSError:
        pass
    return []


def compile_headers(build, headers, tmp):
    """The objects holding every inline function of `headers`, each kept
    (-fkeep-inline-functions) whether called or not, none inlined into
    another (-O0), and each local to its object (-fno-weak), as the build
    compiles a library's source: one file including them all, or, where
    headers that no source includes together clash there (a name each
    defines), the headers in halves, and halves of those, until each part
    compiles. A header that does not compile on its own (with its
    internals) is an error naming it."""
    command = compiler_command(build) + ["-O0", "-w", "-fkeep-inline-functions", "-fno-weak"]
    units = {}
    for rel in headers:
        owner = INTERNALS.sub(".h", rel)
        units.setdefault(owner if owner in headers else rel, []).append(rel)
    for unit in units.values():
        unit.sort(key=lambda rel: INTERNALS.search(rel) is not None)
    objects = []
    parts = [(list(units.values()), "inline")]
    while parts:
        part, name = parts.pop(0)
        with open(os.path.join(tmp, name + ".cpp"), "w", encoding="utf-8") as f:
            f.write("".join(f'#include "{rel}"\n' for unit in part for rel in unit))
        # Relative names keep the compiler cache's key the same from run to
        # run. -fno-weak puts the functions in one section, not one each:
        # objdump takes seconds on thousands of sections.
        done = subprocess.run(command + ["-c", name + ".cpp", "-o", name + ".o"],
                              cwd=tmp, capture_output=True, text=True, errors="replace")
        if done.returncode == 0:
            objects.append(os.path.join(tmp, name + ".o"))
        elif len(part) > 1:
            half = len(part) // 2
            parts += [(part[:half], name + "a"), (part[half:], name + "b")]
        else:
            raise OSError(f"{' with '.join(part[0])} could not be compiled on its own with a library's command"
                          f" of {build}/compile_commands.json, to read its inline functions:\n"
                          + "\n".join(done.stderr.strip().split("\n")[:20]))
    return objects


def inline_definitions(root, headers):
    """{qualified name: the headers} of the functions the headers define
    (every definition in a header is inline), named as qualified_name names
    a symbol."""
    defined = {}
    for rel in headers:
        code = strip_code(read_text(root, rel))
        spaces = {""} | {re.sub(r"^brevanth(?:::|$)", "", m.group(1)) for m in NAMESPACE.finditer(code)}
        for name in set(enclosing_functions(code.split("\n"))) - {"(file scope)"}:
            for space in spaces:
                defined.setdefault(f"{space}::{name}" if space else name, set()).add(rel)
    return defined


def virtual_names(texts):
    """Names declared virtual, or override or final, in the given sources."""
    found = set()
    for text in texts:
        for m in VIRTUAL_DECLARATION.finditer(text):
            found.add(m.group(1) or m.group(2))
    return found
