#pragma once

#include "common/Prompter.h"
#include "common/Result.h"
#include "store/Database.h"

#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace zvit {

// The pairs of income sign and benefit sign that may stand together in a row
// (Checkplg.dbf), read once: the table is small and never changes while the program runs.
class BenefitPairs {
public:
    static Result<BenefitPairs> load(Database& database, const fs::path& dataFolder);
    static BenefitPairs fromPairs(const std::vector<std::pair<int, int>>& pairs);

    // How a row's income sign d and benefit sign p (both as the row shows them) stand:
    // an income sign with a single row admits no benefit (NoBenefits when p is not 0);
    // otherwise a pair the table lacks is a Mismatch unless p is "0". An empty benefit
    // sign counts as 0, "no benefit".
    enum class Verdict { Admitted, NoBenefits, Mismatch };
    Verdict verdict(std::string_view d, std::string_view p) const;

    // The compatibility warning of the grid for the same pair, if any.
    std::optional<Message> CheckDoxPilg(std::string_view d, std::string_view p) const;

private:
    std::map<long long, std::vector<long long>> m_pairs;  // income sign -> benefit signs, in table order
};

}  // namespace zvit
