"""The small tree scripts/readcalls --self-test checks the listing and the
check on: the reads of a settings table and the record-table core, program
code calling them (in a comment, a string, a definition, a header's class,
a default kept and said so), a test that is no program code, and the table
of those calls."""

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
