// A private CUPS server for the print tests: its own configuration, spool
// and socket in a scratch folder, one per test program, started on first use
// and stopped at exit. CUPS_SERVER points at its socket from then on (before
// it, at none: tests/support/scratchhome.h), so the real printers of the
// machine are never seen. Queues stay until the program ends, so each print
// test starts with freshprinter(): the process-wide printer as a program
// finds it, whatever the tests before it in a run of the whole program did.
//
// The filters and the file backend run as the print system's own user, so
// the server's folder lies in the system's /tmp, reachable by that user
// (the test run's own temporary folder is private to it), and is removed
// when the server stops.
//
// Queues are the generic PDF printer on a file: device, each writing its
// jobs to a file of its own (a later job replaces the file). Tests wait for
// the server to finish its jobs and for the file, then read it back
// (pdfinfo). cupsd and lpadmin are found where their packages put them
// (tests/support/serverprogram.h), also for an account whose PATH lacks
// that folder. When cupsd is not installed, available() is false and the
// tests skip.
#pragma once

#include <cups/cups.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/printer.h"
#include "platform/process.h"
#include "tests/platform/programoutput.h"
#include "tests/support/serverprogram.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

class PrivateCups {
 public:
  static PrivateCups& instance() {
    static PrivateCups server;
    return server;
  }
  bool available() const { return pid_ > 0; }
  const std::string& why() const { return why_; }
  std::filesystem::path folder() const { return dir_.path(); }

  // A folder of its own below /tmp that other users may pass through.
  class SharedScratch {
   public:
    SharedScratch() {
      char name[] = "/tmp/brevanth-cups.XXXXXX";
      if (mkdtemp(name) != nullptr) {
        path_ = name;
        chmod(name, 0755);
      }
    }
    ~SharedScratch() {
      std::error_code ec;
      if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& relative, const std::string& bytes) const {
      std::ofstream(path_ / relative, std::ios::binary) << bytes;
    }

   private:
    std::filesystem::path path_;
  };

  // Adds an enabled queue that prints into `output`, with the default
  // paper `media` (a PWG media name, "iso_a4_210x297mm") when given, else
  // Letter; false with a message in why() when lpadmin refuses.
  bool addqueue(const std::string& name, const std::string& description,
                const std::filesystem::path& output, const std::string& media = "") {
    int status = -1;
    programoutput({lpadmin_, "-p", name, "-D", description, "-E", "-v", "file://" + output.string(), "-P", kPpd},
                  &status);
    if (status == 0 && !media.empty()) programoutput({lpadmin_, "-p", name, "-o", "media-default=" + media}, &status);
    if (status != 0) why_ = "lpadmin could not add " + name;
    return status == 0;
  }
  // Makes the queue `name` the server's default; false when lpadmin refuses.
  bool setdefault(const std::string& name) {
    int status = -1;
    programoutput({lpadmin_, "-d", name}, &status);
    if (status != 0) why_ = "lpadmin could not make " + name + " the default queue";
    return status == 0;
  }
  // Waits until the server has no job left to print and `output` holds a
  // whole PDF. The limit is generous: on a loaded machine the filters take
  // their time, and a job that is done ends the wait at once. False at the
  // limit, with what was still pending written to stderr.
  static bool waitforoutput(const std::filesystem::path& output, double seconds = 180) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int active = 0;
    bool whole = false;
    while (true) {
      active = activejobs();
      whole = wholepdf(output);
      if (active <= 0 && whole) return true;
      if (std::chrono::steady_clock::now() >= until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::cerr << "waited " << seconds << " s for " << output << ": " << active << " jobs still active, "
              << (whole ? "the file whole\n" : "the file not whole\n");
    return false;
  }

  ~PrivateCups() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      WaitProcess(pid_);
    }
  }

 private:
  static constexpr const char* kPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

  // Jobs the server still holds, processing or pending; -1 when it cannot
  // tell.
  static int activejobs() {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    if (n > 0) cupsFreeJobs(n, jobs);
    return n;
  }

  static bool wholepdf(const std::filesystem::path& output) {
    std::error_code ec;
    if (std::filesystem::file_size(output, ec) == 0 || ec) return false;
    std::ifstream in(output, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.find("%%EOF", bytes.size() > 64 ? bytes.size() - 64 : 0) != std::string::npos;
  }

  PrivateCups() {
    std::string cupsd;
    try {
      cupsd = serverprogram("cupsd");
      lpadmin_ = serverprogram("lpadmin");
    } catch (const std::runtime_error& e) {
      why_ = e.what();
      return;
    }
    if (access(kPpd, R_OK) != 0) {
      why_ = std::string("the generic PDF driver is not installed: no ") + kPpd;
      return;
    }
    const std::filesystem::path d = dir_.path();
    if (d.empty()) {
      why_ = "no scratch folder for cupsd";
      return;
    }
    for (const char* sub : {"spool", "cache", "state", "log", "out"})
      std::filesystem::create_directories(d / sub);
    // The filters run as another user; they must reach the spool and output.
    for (const char* sub : {"", "spool", "out"}) chmod((d / sub).c_str(), 0777);
    socket_ = (d / "state" / "cups.sock").string();
    dir_.write("cupsd.conf", "Listen " + socket_ +
                                 "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                                 "DefaultAuthType None\n<Location />\n  Order allow,deny\n"
                                 "  Allow all\n</Location>\n<Policy default>\n  <Limit All>\n"
                                 "    Order deny,allow\n  </Limit>\n</Policy>\n");
    dir_.write("cups-files.conf", "FileDevice Yes\nServerRoot " + d.string() + "\nRequestRoot " +
                                      (d / "spool").string() + "\nCacheDir " + (d / "cache").string() +
                                      "\nStateDir " + (d / "state").string() + "\nTempDir " +
                                      (d / "spool").string() + "\nErrorLog " + (d / "log/error_log").string() +
                                      "\nAccessLog " + (d / "log/access_log").string() + "\nPageLog " +
                                      (d / "log/page_log").string() + "\n");
    setenv("CUPS_SERVER", socket_.c_str(), 1);
    // The library keeps the server it met first; this thread's calls (the
    // waits for jobs) go to this one.
    cupsSetServer(nullptr);
    pid_t pid = 0;
    if (SpawnProcess({cupsd, "-f", "-c", (d / "cupsd.conf").string(), "-s", (d / "cups-files.conf").string()},
                     "", pid) != 0) {
      why_ = "cupsd could not be started";
      return;
    }
    pid_ = pid;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    struct stat st;
    while (stat(socket_.c_str(), &st) != 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (stat(socket_.c_str(), &st) != 0) {
      why_ = "cupsd did not open its socket";
      kill(pid_, SIGTERM);
      WaitProcess(pid_);
      pid_ = -1;
    }
  }

  SharedScratch dir_;
  std::string lpadmin_;
  std::string socket_;
  std::string why_;
  pid_t pid_ = -1;
};

// The process-wide printer as a program finds it at start, over the queues
// the print server has now: a job left open dropped, the list read again
// with the default queue selected, one copy, portrait, no title, the
// default font.
inline void freshprinter() {
  TPrinter& p = Printer();
  if (p.Printing()) p.Abort();
  p.Refresh();
  p.SetCopies(1);
  p.SetOrientation(TPrinterOrientation::poPortrait);
  p.Title.clear();
  p.Canvas().Font = TFont();
}

}  // namespace brevanth::test
