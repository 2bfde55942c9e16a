"""The call graph of the built program, read from its object files, and the
functions in it from which rows are read.

Every object of a library built from the checkout (build/CMakeFiles/
<name>_lib.dir/<source>.o) is disassembled (objdump -drtw). A function's
callees are the functions its code names: each relocation against a function
symbol (a call, a jump, an address taken: a lambda handed to std::function, a
callback) and each call of a function of its own object resolved without one
(a static helper). Pieces the compiler split off (f.cold, f.part.0, f.isra.0,
f.constprop.0) count as the function. The build is -O2 without -g: a call
into another object stays a call, an inline function that was inlined is
part of its callers (so a write inlined into its caller leaves the caller
reading: listed, never hidden).

A virtual call is an indirect call the objects cannot name. A function that
makes one is given as callees every definition of each virtual function
whose name its source calls (the overrides): the source body is found by the
function's qualified name, as the listing finds an enclosing function.

A function reads when rows reach it: it is a seed (the database link's
functions that open a result set, SEEDS) or calls, directly or through other
functions, one that reads.
"""

import os
import re
import subprocess
from concurrent.futures import ThreadPoolExecutor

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
INDIRECT_CALL = re.compile(r"\t(?:call|jmp)\s+\*(?!.*\(,)")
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
                spot = (addend if sign != "-" else -addend) + 4
                for start, end, name in sections.get(target, ()):
                    if start <= spot < end:
                        current[0].add(own(name, local, tag))
            else:
                current[0].add(own(target.split("@")[0], local, tag))
            continue
        c = LOCAL_CALL.search(line)
        if c:
            current[0].add(own(c.group(1), local, tag))
    for name, entry in functions.items():
        entry[0].discard(name)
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


def build_graph(root, build, jobs=2):
    """The graph of every library object under `build` whose source is in
    `root`; raises OSError naming a missing build or an object that could not
    be read."""
    # The platform's own files stand below its database link and never call it.
    objects = [(src, path) for src, path in object_files(build)
               if os.path.isfile(os.path.join(root, src)) and (src.startswith("platform/db/") or not src.startswith("platform/"))]
    if not objects:
        raise OSError(f"{build}: no library objects of {root} (build the libraries first)")
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        texts = list(pool.map(lambda o: disassemble(o[1]), objects))
    functions = {}
    origin = {}
    entries = set()
    for (src, _), (text, relocations) in zip(objects, texts):
        entries |= table_entries(relocations)
        for symbol, (callees, indirect) in parse_object(text, src).items():
            entry = functions.setdefault(symbol, [set(), False])
            entry[0] |= callees
            entry[1] = entry[1] or indirect
            origin.setdefault(symbol, set()).add(src)
    named = set(functions)
    for entry in functions.values():
        named |= entry[0]
    names = {s: qualified_name(d) for s, d in demangle(named).items()}
    return Graph(functions, origin, names, entries & named, {src for src, _ in objects})


def virtual_names(texts):
    """Names declared virtual, or override or final, in the given sources."""
    found = set()
    for text in texts:
        for m in VIRTUAL_DECLARATION.finditer(text):
            found.add(m.group(1) or m.group(2))
    return found
