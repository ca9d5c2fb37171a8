#pragma once

#include "common/Prompter.h"

namespace zvit {

// Answers every question with its default button and shows nothing: for work that runs
// with nobody to ask (benchmarks, fuzz targets).
class QuietPrompter final : public Prompter {
public:
    void inform(const Message&) override {}
    Button ask(const Message& message) override { return message.defaultButton; }
    void beginProgress(const std::string&, int) override {}
    void setProgressText(const std::string&) override {}
    void setProgress(int) override {}
    void endProgress() override {}
};

}  // namespace zvit
