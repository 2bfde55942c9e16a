"""The small tree scripts/readcalls --self-test checks the listing and the
check on: the reads of a settings table and the record-table core, program
code calling them (in a comment, a string, a definition, a header's class,
a default kept and said so), a test that is no program code, and the table
of those calls; and the small program it compiles to check the call graph,
with the reads it plants there."""

SELF_TEST_TREE = {
    "recordtables/tables/settings.h": """\
class tzysettings {
 public:
  std::string findid(const std::string& id, const std::string& d);
  bool readdata();
  [[nodiscard]] bool getself();
 private:
  bool findhidden();
};
std::string findid(tzysettings* s, const std::string& id, const std::string& d);
""",
    "recordtables/jartable.h": """\
struct tjartable {
  bool open(const std::string& name);
  bool opened() const { return open_; }
};
""",
    "recordtables/zydataapp.cpp": """\
bool zydataapp::opensettings() {
  t.open("x");  // the core's own read: not listed
  return findid(s, "A", "") == "1";  // default: a label
}
""",
    "recordtables/tables/settings.cpp": """\
std::string findid(tzysettings* s, const std::string& id, const std::string& d) {
  return s->findid(id, d);
}
""",
    "operations/returns.cpp": """\
// findid(s, "in a comment", "") is no call
static const char* kText = "getself() in a string";
std::string tReturnObj::machines(const std::string& code) const {
  return findid(zysettingsobj(), "_DEPTMACH" + code, "");
}

bool tReturnObj::save()
{
  // default: shown only
  const std::string label = findid(s, "L", "");
  if (!settings.getself()) return false;
  settings.readdata();
  return t.open(name) && !t.opened();
}
""",
    "operations/returns.h": """\
class tReturnObj {
 public:
  bool loaded() const { return getself(); }
  std::string machines(const std::string& code) const;
};
""",
    "tests/operations/returns_test.cpp": "TEST(A, B) { findid(s, \"x\", \"\"); }\n",
}

SELF_TEST_LISTING = [
    ("findid", "operations/returns.cpp", "tReturnObj::machines", 4, "-"),
    ("findid", "operations/returns.cpp", "tReturnObj::save", 10, "default"),
    ("getself", "operations/returns.cpp", "tReturnObj::save", 11, "-"),
    ("open", "operations/returns.cpp", "tReturnObj::save", 13, "-"),
    ("getself", "operations/returns.h", "tReturnObj::loaded", 3, "-"),
    ("findid", "recordtables/zydataapp.cpp", "zydataapp::opensettings", 3, "default"),
]

SELF_TEST_TABLE = """\
# Calls
| read | file | function | what |
| --- | --- | --- | --- |
| `findid` | `operations/returns.cpp` | `tReturnObj::machines` | refuses the save |
| `findid` | `operations/returns.cpp` | `tReturnObj::save` | default: a label |
| `getself` | `operations/returns.cpp` | `tReturnObj::save` | false |
| `open` | `operations/returns.cpp` | `tReturnObj::save` | false |
| `getself` | `operations/returns.h` | `tReturnObj::loaded` | false |
| `findid` | `recordtables/zydataapp.cpp` | `zydataapp::opensettings` | default: a label |
"""

# A small program the self-test compiles (g++ -O2, as the build) to check
# the call graph: the link's open, a layer function that reaches it only
# through a virtual call, a layer function through a static helper and one
# through a lambda, a program-code helper that runs the statement given it,
# functions that read nothing, a write that reads on the way, a close, and
# a function that reads only through the write, and two headers that clash
# when compiled together. The layer functions that
# program code's useshelf calls read nothing until GRAPH_TREE_PLANTS plants
# a read in each.
GRAPH_TREE = {
    "platform/db/dataset.h": """\
#pragma once
namespace brevanth {
class TDataSet {
 public:
  virtual ~TDataSet() = default;
  void Open();
  int Rows() const { return rows_; }
 protected:
  virtual void InternalOpen();
  int rows_ = 0;
};
}  // namespace brevanth
""",
    "platform/db/dataset.cpp": """\
#include "platform/db/dataset.h"
namespace brevanth {
void TDataSet::Open() { InternalOpen(); }
void TDataSet::InternalOpen() { rows_ = 1; }
}  // namespace brevanth
""",
    "recordtables/zyoperations.h": """\
#pragma once
namespace brevanth {
struct tzyoperations {
  virtual ~tzyoperations() = default;
  virtual bool opengroup() = 0;
  virtual bool stocked() = 0;
};
}  // namespace brevanth
""",
    "recordtables/zydataapp.h": """\
#pragma once
#include <functional>
#include "platform/db/dataset.h"
#include "recordtables/zyoperations.h"
namespace brevanth {
bool CheckGroupOpen(tzyoperations* ops);
int tableinlist(TDataSet& d);
int eachrow(TDataSet& d, const std::function<int()>& f);
int viaeachrow(TDataSet& d);
int addone(int n);
bool storewidget(TDataSet& d);
void closewidgets(TDataSet& d);
int tallywidgets(TDataSet& d);
bool CheckPlain(TDataSet& d);
bool CheckShelf(tzyoperations* ops);
bool CheckEach(TDataSet& d);
struct tshelfwatch {
  std::function<bool()> check;
};
void watchshelf(tshelfwatch& w, TDataSet& d);
class tshelfguard {
 public:
  explicit tshelfguard(TDataSet& d);
  bool full() const;
 private:
  std::function<bool()> check_;
};
inline bool shelfready(TDataSet& d) { return d.Rows() > 0; }
}  // namespace brevanth
""",
    # Two layer headers that no source includes together, and that cannot
    # be: each defines the same constant.
    "recordtables/shelfsize.h": """\
#pragma once
namespace brevanth {
constexpr int kRows = 2;
inline int shelfrows() { return kRows; }
}  // namespace brevanth
""",
    "orderdb/traysize.h": """\
#pragma once
namespace brevanth {
constexpr int kRows = 3;
inline int trayrows() { return kRows; }
}  // namespace brevanth
""",
    "recordtables/rowwalk.h": """\
#pragma once
#include <functional>
#include "platform/db/dataset.h"
namespace brevanth {
int walkrows(TDataSet& d, const std::function<int()>& f);
}  // namespace brevanth
""",
    "recordtables/rowwalk.cpp": """\
#include "recordtables/rowwalk.h"
namespace brevanth {
int walkrows(TDataSet& d, const std::function<int()>& f) { return d.Rows() ? f() : 0; }
}  // namespace brevanth
""",
    "recordtables/zydataapp.cpp": """\
#include "recordtables/zydataapp.h"
#include "recordtables/rowwalk.h"
namespace brevanth {
bool CheckGroupOpen(tzyoperations* ops) { return ops != nullptr && ops->opengroup(); }
static __attribute__((noinline)) int listtables(TDataSet& d) { d.Open(); return d.Rows(); }
int tableinlist(TDataSet& d) { return listtables(d) + 1; }
int eachrow(TDataSet& d, const std::function<int()>& f) { return d.Rows() ? f() : 0; }
int viaeachrow(TDataSet& d) { return eachrow(d, [&d] { d.Open(); return d.Rows(); }); }
int addone(int n) { return n + 1; }
__attribute__((noinline)) bool storewidget(TDataSet& d) { return tableinlist(d) > 0; }
void closewidgets(TDataSet& d) { if (!storewidget(d)) d.Open(); }
int tallywidgets(TDataSet& d) { return storewidget(d) ? 1 : 0; }
bool CheckPlain(TDataSet& d) { return d.Rows() > 0; }
bool CheckShelf(tzyoperations* ops) { return ops != nullptr && ops->stocked(); }
bool CheckEach(TDataSet& d) { return walkrows(d, [&d] { return d.Rows(); }) > 0; }
void watchshelf(tshelfwatch& w, TDataSet& d) { w.check = [&d] { return d.Rows() > 0; }; }
tshelfguard::tshelfguard(TDataSet& d) : check_([&d] { return d.Rows() > 1; }) {}
bool tshelfguard::full() const { return check_(); }
}  // namespace brevanth
""",
    "operations/common/serverquery.h": """\
#pragma once
#include <string>
#include "platform/db/dataset.h"
namespace brevanth {
bool askserver(TDataSet& d, const std::string& sql);
bool tallyrows(TDataSet& d);
}  // namespace brevanth
""",
    "operations/common/serverquery.cpp": """\
#include "operations/common/serverquery.h"
namespace brevanth {
bool askserver(TDataSet& d, const std::string& sql) { if (sql.empty()) return false; d.Open(); return d.Rows() > 0; }
bool tallyrows(TDataSet& d) { return askserver(d, "SELECT 1"); }
}  // namespace brevanth
""",
    "operations/groupobj.cpp": """\
#include "recordtables/zydataapp.h"
#include "operations/common/serverquery.h"
namespace brevanth {
struct tgroup : tzyoperations {
  TDataSet d;
  bool opengroup() override { d.Open(); return d.Rows() > 0; }
  bool stocked() override { return d.Rows() > 0; }
};
tzyoperations* makegroup() { return new tgroup; }
bool usegroup(tzyoperations* ops, TDataSet& d) {
  return CheckGroupOpen(ops) && askserver(d, "SELECT 2") && tallyrows(d) && addone(1) > 0;
}
bool useshelf(tzyoperations* ops, TDataSet& d) {
  tshelfwatch w;
  watchshelf(w, d);
  const tshelfguard guard(d);
  return CheckPlain(d)
      && CheckShelf(ops)
      && CheckEach(d)
      && w.check()
      && guard.full()
      && shelfready(d);
}
}  // namespace brevanth
""",
}

# The reads the call graph adds to the name rule's in GRAPH_TREE (with
# GRAPH_NOT_READS = the write and the close below), their calls, and the
# table of those calls.
GRAPH_TREE_NOT_READS = {"storewidget", "closewidgets"}
GRAPH_TREE_READS = ["CheckGroupOpen", "Open", "askserver", "opengroup", "tableinlist", "viaeachrow"]
GRAPH_TREE_LISTING = [
    ("Open", "operations/common/serverquery.cpp", "askserver", 3, "-"),
    ("askserver", "operations/common/serverquery.cpp", "tallyrows", 4, "-"),
    ("Open", "operations/groupobj.cpp", "tgroup::opengroup", 6, "-"),
    ("CheckGroupOpen", "operations/groupobj.cpp", "usegroup", 11, "-"),
    ("askserver", "operations/groupobj.cpp", "usegroup", 11, "-"),
]
GRAPH_TREE_TABLE = "".join(f"| `{read}` | `{rel}` | `{function}` | false |\n"
                           for read, rel, function, _, _ in GRAPH_TREE_LISTING)

# A read planted in each function useshelf calls, one way each: plain and
# behind a virtual call (the relocations show them), in a lambda whose
# invoker's address the assembler resolved in its own section, in a lambda a
# constructor stores and a member calls, and in an inline wrapper of a
# header (inlined into its caller, in program code).
# (how, file, text, the text with the read, the function the check must
# then name as a read whose call has no row.)
GRAPH_TREE_PLANTS = [
    ("in a plain function", "recordtables/zydataapp.cpp",
     "CheckPlain(TDataSet& d) { return", "CheckPlain(TDataSet& d) { d.Open(); return", "CheckPlain"),
    ("behind a virtual call", "operations/groupobj.cpp",
     "stocked() override { return", "stocked() override { d.Open(); return", "CheckShelf"),
    ("in a lambda handed as a std::function to a helper in another file", "recordtables/zydataapp.cpp",
     "walkrows(d, [&d] { return", "walkrows(d, [&d] { d.Open(); return", "CheckEach"),
    ("in a std::function stored", "recordtables/zydataapp.cpp",
     "w.check = [&d] { return", "w.check = [&d] { d.Open(); return", "watchshelf"),
    ("in a std::function a constructor stores and a member calls", "recordtables/zydataapp.cpp",
     "check_([&d] { return", "check_([&d] { d.Open(); return", "full"),
    ("in a wrapper written inline in a header", "recordtables/zydataapp.h",
     "shelfready(TDataSet& d) { return", "shelfready(TDataSet& d) { d.Open(); return", "shelfready"),
]
