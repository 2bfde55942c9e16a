// Where the laboratory's configuration file puts the database server: the
// port and the host its [DATABASE] section gives. Both connections of a run
// (the order database and the business database) read them here, through
// the same keys in the same order, so that one configuration names one
// server, in one way.
//
// The port is MYSQLPORT, or PORT as older files name it when MYSQLPORT is
// missing or empty; without either it is 3306. Its text is read as the
// system reads a number (strtointsafe: blanks around it, a sign, decimal
// digits or "$"/"0x" hexadecimal). A text that is no such number, an empty
// one or 0 gives the default, 3306, and a line that says so; a number
// outside 1 to 65535 is refused, never cut to another port (the client
// library keeps 16 bits of it), and no server is tried.
//
// The host is HOSTNAME; when it is empty, the server of a DATABASENAME
// written \\host\name, else this machine by its loopback address.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

class tdbjar;

// The local machine as the database host, by its loopback address: a name
// could lead the two connections of a run to two addresses (IPv4, IPv6).
inline constexpr const char* kLocalServerHost = "127.0.0.1";

struct tserverport {
  // The text read as a number (what a log of the setting shows): the port
  // when it is 1 to 65535, 0 for the default.
  int number = 0;
  // The key that gave the port ("MYSQLPORT" or "PORT") and its value as
  // written; both empty when the file has neither key. Set by the reading
  // of a configuration jar only.
  std::string key;
  std::string text;
  // "MYSQLPORT=3307 ; tunnel is no port number (...): the default of 3306
  // stands", "MYSQLPORT= is empty: ...", "MYSQLPORT=0 is no port number
  // (...): ..."; empty when the text is a port or the default given.
  std::string note;
  // "MYSQLPORT=330600 is out of range (1 to 65535): no server is tried";
  // empty when the port may be used.
  std::string refused;

  // The port a login goes to: the number, 3306 for the default; 0 when
  // the port is refused.
  int used() const;
  // The port as the open logs show it: the one used, or, for a refused
  // one, the value as written (trimmed).
  std::string shown() const;
  // The open logs' line of the port, naming the key that gave it and never
  // one the file lacks: "DATABASE PORT 3310", "DATABASE MYSQLPORT 3306 (the
  // default)" for a value that is no port (the note says why), "DATABASE
  // MYSQLPORT 330600 (out of range: no server is tried)", and without
  // either key "DATABASE port 3306 (the default: no MYSQLPORT= or PORT= in
  // the file)".
  std::string logline() const;
};

// Reads `text`, the value of the configuration key `key` (named in the lines).
tserverport readserverport(std::string_view key, std::string_view text);

// Reads the port of the [DATABASE] section of an open configuration jar.
tserverport readserverport(tdbjar& jar);

// The host of a connection: `confighost` (HOSTNAME) when set, else the
// server of a `databasename` written \\host\name, else kLocalServerHost.
std::string serverhostfor(const std::string& confighost, const std::string& databasename);

}  // namespace brevanth
