/*
 * Builds, once per pair of field lists, a plan that matches source fields to target fields by name
 * and picks a way to copy each. apply() then carries one record's values into a cursor along that
 * plan, and firstCut() finds the first text target too narrow for its value. byName() must make
 * the plan before either is used, and the plan keeps field indexes into both lists.
 */
#include "store/FieldCopy.h"

#include "common/CodePage.h"
#include "store/DbfCursor.h"
#include "store/RecordView.h"

#include <algorithm>

namespace zvit {

namespace {

// Case-blind byte by byte; the four-iterator std::equal makes names of different lengths never
// match.
bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

}  // namespace

Result<FieldCopy> FieldCopy::byName(const std::vector<DbfField>& from, const std::vector<DbfField>& to,
                                    const std::string& toName, std::span<const std::string_view> skip)
{
    FieldCopy copy;
    for (std::size_t i = 0; i < from.size(); ++i) {
        const DbfField& source = from[i];
        // Skipped names drop out before lookup, so only a skipped source field may be missing from
        // the target.
        if (std::any_of(skip.begin(), skip.end(), [&](std::string_view s) { return sameName(s, source.name); }))
            continue;
        const auto target = std::find_if(to.begin(), to.end(), [&](const DbfField& f) {
            return sameName(f.name, source.name);
        });
        // Any other unmatched source field fails the whole plan.
        if (target == to.end())
            return makeError(ErrorCode::NotFound, "Поле " + source.name + " не знайдено в таблиці " + toName + ".");
        Way way = Way::Text;
        // Checked in order: the same kind, length and decimals copy stored bytes; two numeric
        // fields go through scaled integers, so N(10,2) to N(12,2) takes Number; two character
        // fields copy bytes; anything else goes through display text.
        if (target->kind == source.kind && target->length == source.length && target->decimals == source.decimals)
            way = Way::Stored;
        else if (target->numeric() && source.numeric())
            way = Way::Number;
        else if (target->kind == FieldKind::Character && source.kind == FieldKind::Character)
            way = Way::Bytes;
        // Only a narrower text target can lose part of a value without a word.
        const bool mayCut = target->kind == FieldKind::Character && way != Way::Stored && target->length < source.length;
        // toLength stays 0 unless a cut is possible, which lets firstCut() skip the pair.
        copy.m_pairs.push_back(Pair{static_cast<int>(i), static_cast<int>(target - to.begin()), source.decimals, way,
                                    mayCut ? target->length : 0, target->name});
    }
    return copy;
}

void FieldCopy::apply(const RecordView& source, DbfCursor& target) const
{
    for (const Pair& p : m_pairs) {
        // Stored bytes carry an empty value over as they are.
        if (p.way == Way::Stored) {
            target.setStored(p.to, source.stored(p.from));
            continue;
        }
        // Tested after Stored, so empty values reach other ways as a target null.
        if (source.isNull(p.from)) {
            target.setNull(p.to);
            continue;
        }
        switch (p.way) {
        case Way::Bytes:
            target.setBytes(p.to, source.bytes(p.from));
            break;
        case Way::Number:
            target.setScaled(p.to, source.scaled(p.from, p.fromDecimals), p.fromDecimals);
            break;
        case Way::Text:
        case Way::Stored:
            target.setText(p.to, source.display(p.from));
            break;
        }
    }
}

std::string FieldCopy::firstCut(const RecordView& source) const
{
    for (const Pair& p : m_pairs) {
        if (p.toLength == 0 || source.isNull(p.from))
            continue;
        // Display text is measured after conversion to Windows-1251 bytes, the form the target
        // field holds.
        const std::size_t size =
            p.way == Way::Bytes ? source.bytes(p.from).size() : utf8ToCp1251(source.display(p.from)).size();
        if (size > static_cast<std::size_t>(p.toLength))
            return p.toName;
    }
    // Empty when no value would be cut.
    return {};
}

}  // namespace zvit
