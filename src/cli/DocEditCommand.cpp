// The editing tools of one document on the command line: the check, the bulk entry, the
// bulk deletion, the column sort and the selection by conditions. Each opens the document
// as the window does and runs the same core operation; those that change rows save the
// document as a save without a question does.
#include "CliCommands.h"

#include "FieldArgs.h"
#include "documents/DocumentSession.h"
#include "editing/ColumnSort.h"
#include "editing/DocumentCheck.h"
#include "editing/RowConditions.h"
#include "editing/RowDeletion.h"
#include "editing/RowFill.h"

#include <algorithm>
#include <limits>

namespace zvit {

namespace {

// Printed for any unknown word or wrong number of words.
const char* const kUsage = "usage: doc check DOCID | doc fill DOCID ROWS FIELD=VALUE ... | "
                           "doc delete-rows DOCID ROWS [--yes] | doc sort DOCID FIELD [--desc] | "
                           "doc select DOCID CONDITION ...";

// Finding errors still exits 0; only a failure to read the benefit pairs or to run the check
// returns 1. The pairs are read first because checkDocument takes them.
int check(CliContext& context, DocumentSession& doc)
{
    auto pairs = doc.benefitPairs();
    if (!pairs)
        return context.fail(pairs.error().message);
    auto entries = checkDocument(doc.reactions(), **pairs, context.prompter);
    if (!entries)
        return context.fail(entries.error().message);
    // Each entry is one tab-separated line: its kind, then np, then its text.
    for (const CheckEntry& e : *entries)
        context.out << (e.kind == CheckEntry::Kind::Error ? "error" : "remark") << "\t" << e.np << "\t" << e.text
                    << "\n";
    return 0;
}

int fill(CliContext& context, DocumentSession& doc, const CliArgs& args)
{
    // args[2] is the ROWS word, such as "1,3,5-9" or "all". It is parsed against the current row
    // count.
    auto positions = parseRowList(args[2], doc.rows().recordCount());
    if (!positions)
        return context.fail(positions.error().message);
    // The FIELD=VALUE words start at index 3; runDocEdit has ensured there is at least one.
    auto values = parseFieldArgs(CliArgs(args.begin() + 3, args.end()));
    if (!values)
        return context.fail(values.error().message);
    // Every value goes into the RowFill before any row is touched, so a bad field fails with the
    // document unchanged.
    RowFill rowFill;
    for (const FieldArg& value : *values) {
        if (auto s = rowFill.set(value.field, value.value); !s)
            return context.fail(s.error().message);
    }
    auto filled = fillRows(doc.reactions(), *positions, rowFill, context.prompter);
    // Not saved after a failure: the archive keeps the document as it was.
    if (!filled)
        return context.fail(filled.error().message);
    if (auto s = doc.save(true); !s)
        return context.fail(s.error().message);
    return 0;
}

int deleteRowsCommand(CliContext& context, DocumentSession& doc, const std::string& rowsText)
{
    auto positions = parseRowList(rowsText, doc.rows().recordCount());
    if (!positions)
        return context.fail(positions.error().message);
    auto deleted = deleteRows(doc.reactions(), *positions, context.prompter);
    if (!deleted)
        return context.fail(deleted.error().message);
    // A count of zero exits 1 and skips the save.
    if (*deleted == 0)
        return context.fail("рядки не вилучено");
    if (auto s = doc.save(true); !s)
        return context.fail(s.error().message);
    return 0;
}

int sort(CliContext& context, DocumentSession& doc, const std::string& field, bool descending)
{
    // The persons' names and the data folder are passed so that PERSNAME can sort by the persons'
    // names rather than by the stored value.
    if (auto s = sortRowsByColumn(doc.reactions(), field, descending, doc.names(), context.folder.dataFolder(),
                                  context.prompter);
        !s)
        return context.fail(s.error().message);
    if (auto s = doc.save(true); !s)
        return context.fail(s.error().message);
    return 0;
}

int select(CliContext& context, DocumentSession& doc, const CliArgs& args)
{
    RowConditions conditions;
    // Each word from index 2 on is one condition, such as S_NAR>5000.
    for (auto word = args.begin() + 2; word != args.end(); ++word) {
        if (auto s = conditions.addWord(*word); !s)
            return context.fail(s.error().message);
    }
    auto selected = selectByConditions(doc.reactions(), conditions.filter(), context.prompter);
    if (!selected)
        return context.fail(selected.error().message);
    // Positions count from 0 and are printed from 1, so position 0 prints 1.
    for (int position : *selected)
        context.out << position + 1 << "\n";
    return 0;
}

}  // namespace

bool isDocEditCommand(std::string_view word)
{
    return word == "check" || word == "fill" || word == "delete-rows" || word == "sort" || word == "select";
}

// The word and the word count are checked before the document is opened, so a malformed command
// fails without touching it.
int runDocEdit(CliContext& context, const CliArgs& args)
{
    const std::string word = args.empty() ? std::string() : args[0];
    // A copy, so that --desc can be removed before counting. It is searched for after the command
    // word, so it may stand anywhere: "sort 12 --desc S_NAR" and "sort 12 S_NAR --desc" both
    // become three words.
    CliArgs words = args;
    bool descending = false;
    if (word == "sort") {
        const auto found = std::find(words.begin() + 1, words.end(), "--desc");
        if (found != words.end()) {
            descending = true;
            words.erase(found);
        }
    }
    const std::size_t n = words.size();
    // select fits with two or more words, so "select 12" with no condition passes this test.
    const bool fits = (word == "check" && n == 2) || (word == "fill" && n >= 4) || (word == "delete-rows" && n == 3) ||
                      (word == "sort" && n == 3) || (word == "select" && n >= 2);
    if (!isDocEditCommand(word) || !fits)
        return context.fail(kUsage);
    // words[1] exists because every fitting form has at least two words.
    auto docId = parseWholeNumber(words[1], kDocIdArg);
    if (!docId)
        return context.fail(docId.error().message);
    // The check and the selection only read the rows.
    const bool reads = word == "check" || word == "select";
    DocumentSession doc = context.documentSession();
    if (auto s = doc.open(*docId, reads ? DocumentSession::Use::Read : DocumentSession::Use::Change); !s)
        return context.fail(s.error().message);
    if (word == "check")
        return check(context, doc);
    if (word == "fill")
        return fill(context, doc, words);
    if (word == "delete-rows")
        return deleteRowsCommand(context, doc, words[2]);
    if (word == "sort")
        return sort(context, doc, words[2], descending);
    // Only select is left after the returns above.
    return select(context, doc, words);
}

}  // namespace zvit
