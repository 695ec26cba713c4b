/*
 * web_token.cpp - making, reading, finding and comparing the web console's
 * token.
 */
#include "web_token.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace console {
namespace {

// Makes or loads the console's token, finds the token a request carries, and compares the two.
// new_token and read_token_file supply the expected value and write *token only when they succeed.
// presented_token gets the browser's value through query_value and field_value, and same_token is
// the comparison between them. Nothing is kept between calls.
constexpr size_t TOKEN_BYTES = 16;
constexpr size_t TOKEN_FILE_LIMIT = 4096;

// The value of name=value in a list split by separator, or "" without it.
std::string field_value(const std::string &list, const std::string &name, char separator)
{
    size_t at = 0;
    while (at <= list.size()) {
        size_t end = list.find(separator, at);
        if (end == std::string::npos)
            end = list.size();
        std::string field = list.substr(at, end - at);
        // Browsers put a space after each ; in a Cookie header: in "a=1; jk_token=x" the second
        // field is " jk_token=x" and matches only once the space is gone.
        const size_t start = field.find_first_not_of(' ');
        field.erase(0, start == std::string::npos ? field.size() : start);
        // The = is part of the comparison, so a field named token2 does not answer for token. The
        // first match wins, and its value is not percent-decoded.
        if (field.compare(0, name.size() + 1, name + "=") == 0)
            return field.substr(name.size() + 1);
        at = end + 1;
    }
    return std::string();
}

}  // namespace

bool new_token(std::string *token, std::string *why)
{
    unsigned char bytes[TOKEN_BYTES];
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    // A short read counts as failure, so the digits below never come from unset bytes.
    const bool got = fd >= 0 && read(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
    if (fd >= 0)
        close(fd);
    if (!got) {
        *why = std::string("no random bytes: ") + strerror(errno);
        return false;
    }
    static const char digits[] = "0123456789abcdef";
    token->clear();
    for (unsigned char byte : bytes) {
        *token += digits[byte >> 4];
        *token += digits[byte & 15];
    }
    return true;
}

bool read_token_file(const std::string &path, std::string *token, std::string *why)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        *why = path + ": " + strerror(errno);
        return false;
    }
    struct stat status {};
    std::string text;
    // The checks use the open descriptor, not the path, so they describe the very file that is
    // read even if the path is replaced meanwhile.
    bool fine = fstat(fd, &status) == 0;
    if (fine && !S_ISREG(status.st_mode)) {
        *why = path + ": not a regular file";
        fine = false;
    } else if (fine && (status.st_mode & 077) != 0) {
        *why = path + ": others may read it; make it mode 0600 (chmod 600)";
        fine = false;
    } else if (fine && status.st_uid != geteuid()) {
        *why = path + ": owned by another user";
        fine = false;
    }
    char buffer[TOKEN_FILE_LIMIT];
    const ssize_t got = fine ? read(fd, buffer, sizeof buffer) : 0;
    close(fd);
    if (!fine)
        return false;
    if (got < 0) {
        *why = path + ": " + strerror(errno);
        return false;
    }
    text.assign(buffer, static_cast<size_t>(got));
    // Without a line end the whole text stays. A blank first line becomes "" and fails the length
    // check below.
    text = text.substr(0, text.find_first_of("\r\n"));
    const size_t last = text.find_last_not_of(" \t");
    text.erase(last == std::string::npos ? 0 : last + 1);
    // field_value cuts a cookie at ; and a query value at &, so a token holding either could not
    // be presented whole both ways.
    if (text.size() < MIN_TOKEN_LENGTH ||
        text.find_first_of(" \t;&=%\"") != std::string::npos) {
        *why = path + ": the token must be one word of at least " +
               std::to_string(MIN_TOKEN_LENGTH) + " characters without ; & = % or quotes";
        return false;
    }
    *token = text;
    return true;
}

bool same_token(const std::string &expected, const std::string &given)
{
    // Every byte of the expected token is looked at whatever the given one
    // holds, so the time taken tells nothing about where they differ.
    unsigned difference = expected.size() == given.size() ? 0u : 1u;
    for (size_t i = 0; i < expected.size(); ++i) {
        const unsigned char other = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
        difference |= static_cast<unsigned char>(expected[i]) ^ other;
    }
    // An empty expected token matches nothing, not even an empty given one.
    return difference == 0 && !expected.empty();
}

std::string presented_token(const std::string &target, const std::string &cookies)
{
    // An empty ?token= counts as absent; a non-empty one wins over the cookie even when it is
    // wrong.
    const std::string value = query_value(target, "token");
    return value.empty() ? field_value(cookies, TOKEN_COOKIE, ';') : value;
}

std::string query_value(const std::string &target, const std::string &name)
{
    const size_t query = target.find('?');
    return query == std::string::npos ? std::string() : field_value(target.substr(query + 1), name, '&');
}

std::string target_path(const std::string &target)
{
    return target.substr(0, target.find('?'));
}

}  // namespace console
