/*
 * Keeps one process-wide handler in a function-local static; killPoint calls it only when one is
 * installed.
 */
#include "common/KillPoints.h"

#include <utility>

namespace zvit {

namespace {

KillPointHandler& handler()
{
    static KillPointHandler installed;
    return installed;
}

}  // namespace

void setKillPointHandler(KillPointHandler h)
{
    handler() = std::move(h);
}

void killPoint(std::string_view point)
{
    if (const KillPointHandler& h = handler())
        h(point);
}

}  // namespace zvit
