/*
 * line_join.cpp - the caller's codecs (telnet, UTF-8) put on the caller's
 * line as one filter of its chain, and the Enter fold after them on every
 * line (CR NUL and CR LF as one Enter, comm/enter_fold.h).
 *
 * The line's filter chain (comm/line_filter.h) chooses filters when the
 * line opens; line_choose installs a chooser that gives the codecs of the
 * plan whenever the plan asks for any.
 *
 * The chain's header is included plainly, never behind __has_include: the
 * compiler's dependency list names only headers it found, so an object
 * built while a header was missing is not rebuilt when the header comes,
 * and a build kept up to date would go on without the codecs.
 */
#include "comm/line_plan.h"

#include <memory>

#include "comm/enter_fold.h"
#include "comm/line_filter.h"

namespace wk {
namespace {

class CodecFilter : public LineFilter {
public:
    explicit CodecFilter(const LinePlan &plan) : codecs_(plan) {}

    void start(plat::LineKind, std::string &to_peer) override
    {
        to_peer += codecs_.greeting();
    }
    void input(const unsigned char *bytes, size_t length, std::string &keys,
               std::string &to_peer) override
    {
        codecs_.input(bytes, length, keys, to_peer);
    }
    void output(const unsigned char *bytes, size_t length, std::string &wire) override
    {
        codecs_.output(reinterpret_cast<const char *>(bytes), length, wire);
    }

private:
    CallerCodecs codecs_;
};

class EnterFoldFilter : public LineFilter {
public:
    void input(const unsigned char *bytes, size_t length, std::string &keys,
               std::string &) override
    {
        for (size_t i = 0; i < length; ++i)
            if (fold_.keeps(bytes[i]))
                keys += static_cast<char>(bytes[i]);
    }
    void output(const unsigned char *bytes, size_t length, std::string &wire) override
    {
        wire.append(reinterpret_cast<const char *>(bytes), length);
    }

private:
    EnterFold fold_;
};

LineFilters codecs_of_plan(plat::LineKind)
{
    LineFilters filters;
    const LinePlan &plan = line_plan();
    if (plan.telnet || plan.utf8)
        filters.push_back(std::make_unique<CodecFilter>(plan));
    filters.push_back(std::make_unique<EnterFoldFilter>());
    return filters;
}

}  // namespace

void line_join_codecs()
{
    line_set_filter_chooser(codecs_of_plan);
}

}  // namespace wk
