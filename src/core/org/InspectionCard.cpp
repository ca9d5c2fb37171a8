#include "org/InspectionCard.h"

#include "org/CardEditSession.h"
#include "store/DbfCursor.h"

#include <charconv>

namespace zvit {

Result<long long> inspectionKey(std::string_view num)
{
    const auto begin = num.find_first_not_of(' ');
    const auto end = num.find_last_not_of(' ');
    const std::string_view digits =
        begin == std::string_view::npos ? std::string_view() : num.substr(begin, end - begin + 1);
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size())
        return makeError(ErrorCode::Conversion, "'" + std::string(num) + "' не є цілим числом");
    return value;
}

Status acceptInspection(DbfCursor& inspections, CardEditSession& session)
{
    if (inspections.state() != DbfCursor::State::Browse) {
        auto key = inspectionKey(inspections.text("NUM"));
        if (!key)
            return key.error();
        inspections.setInteger("CODE", *key);
    }
    return session.accept();
}

}  // namespace zvit
