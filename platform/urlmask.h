// What an address may show of itself in a log line, an error text or an
// answer: everything but its secrets. Every line that shows an address a
// laboratory configured (a service, a download, a mail server, a proxy)
// passes it through MaskUrlCredentials first.
//
// Addresses come as people type them, so the user information is found in
// more forms than a strict reading allows: with "//", one slash, none, or
// backslashes after the scheme ("https:/lab:pw@host", "https:\\lab:pw@host");
// without a scheme ("lab:pw@host/ws/"); with a Windows account
// ("DOMAIN\lab:pw@host"); with "/", "?" or "#" inside the password (when
// the text before the first of them reads "name:text" with a text that is
// no port number, the user information runs to the next "@"); with the
// password percent-encoded behind "%3A" in the user part. A password of
// digits followed by "/" reads as a port, as every URL reader takes it.
//
// A query or fragment item ("name=value", items parted by "&" or ";") is a
// secret when its name, ASCII letters folded, contains "pass", "pwd",
// "secret", "token", "credential" or "signature", ends in "key", or is
// "pw", "pin", "auth", "authorization" or "sig".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

// The address with the password of its user information (all after the
// user name's ":" or "%3A") and the value of each secret item replaced by
// "***"; everything else as written. For people to read, never to send.
std::string MaskUrlCredentials(std::string_view url);

// A free text (a library's error message) with every address quoted in it
// ('...' or "...") masked as MaskUrlCredentials masks an address. A quote
// opens where it follows the start, a blank, "(", "[" or "=", and closes at
// a quote of its kind that the end, a blank or one of ",;:.)]" follows: the
// last such before the next quote of its kind that opens, or, when there is
// none before it, the last in the text, so a quote or a blank inside a
// password stays inside; with none at all the address runs to the end, as
// in a message cut short.
std::string MaskTextCredentials(std::string_view text);

// The password of the address's user information, read as above, as it
// is written there (percent-encoded where it is); empty when there is none.
std::string UrlPassword(std::string_view url);

// A free text (a library's error message) with every appearance of each of
// the passwords the program gave out replaced by "***", whatever the text
// around it: as given, or with any of its characters percent-encoded (hex
// digits in either case, "+" for a blank), and, for a password written
// percent-encoded, as it reads decoded. Then the addresses it quotes are
// masked as MaskTextCredentials masks them. Empty passwords are passed over.
std::string MaskGivenSecrets(std::string_view text, const std::vector<std::string>& secrets);

// True when the address's user information, read as above, holds a
// password (an empty one included). A secret query item does not count:
// its name says what it is only by custom.
bool UrlHoldsPassword(std::string_view url);

// True when the address has user information, read as above: a password,
// or a user name alone, which a transfer sends as basic authentication
// just the same.
bool UrlHoldsAccount(std::string_view url);

}  // namespace brevanth
