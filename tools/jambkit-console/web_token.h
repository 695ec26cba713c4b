/*
 * web_token.h - the secret a browser must show to see the web console: made
 * at start or read from a file only its owner may read, compared in
 * constant time, found in a request's query or cookie.
 */
#ifndef JAMBKIT_CONSOLE_WEB_TOKEN_H
#define JAMBKIT_CONSOLE_WEB_TOKEN_H

#include <string>

namespace console {

// Shortest token accepted from a file: guessing must stay hopeless.
constexpr size_t MIN_TOKEN_LENGTH = 16;
// The cookie the page sets so links and sockets need not carry the token.
constexpr const char *TOKEN_COOKIE = "jk_token";

// A fresh random token (32 hexadecimal digits); false when the system has
// no randomness to give.
bool new_token(std::string *token, std::string *why);
// The token in the first line of a file of mode 0600 or stricter, owned by
// this user; false with the reason (a looser file is refused).
bool read_token_file(const std::string &path, std::string *token, std::string *why);
// Whether two tokens are the same, taking as long for any difference.
bool same_token(const std::string &expected, const std::string &given);
// The token a request presents: ?token= in its target, else the cookie.
std::string presented_token(const std::string &target, const std::string &cookies);
// The value of name in the target's query, or "".
std::string query_value(const std::string &target, const std::string &name);
// The target's path without its query.
std::string target_path(const std::string &target);

}  // namespace console

#endif
