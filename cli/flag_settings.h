#pragma once

// quillon-cli's choices come from its command line, not from a file: the
// options, read through the same schema as the windows' kept settings.
// Nothing is written back: a command line is not remembered.

#include <string>

#include "choices/direction.h"
#include "choices/settings.h"
#include "cli_options.h"

namespace quillon::cli {

class FlagSettings : public SettingsStore {
public:
    explicit FlagSettings(const CliOptions& options) : options_(options) {}

    std::optional<bool> ReadFlag(std::string_view key) const override {
        // A console reports each failure in its line and goes on.
        if (key == kKeepGoingKey) return true;
        if (key == kKeepSourceDatesKey) return options_.keepSourceDates;
        // A command line's files are its own: it neither keeps a list nor
        // touches the one a window keeps.
        if (key == kRememberListKey) return false;
        return std::nullopt;
    }
    // -j takes any count, not only the windows' choices: it is set apart.
    std::optional<std::int64_t> ReadNumber(std::string_view) const override { return std::nullopt; }
    std::optional<std::string> ReadWord(std::string_view key) const override {
        if (key == kQualityKey) return QualityName(options_.quality);
        if (key == kDirectionKey) return ProfileOf(options_.direction).settingsWord;
        if (key == kAspectKey) return AspectWord(options_.aspect);
        if (key == kOnExistsKey) return OnExistsWord(options_.onExists);
        return std::nullopt;
    }
    void WriteFlag(std::string_view, bool) override {}
    void WriteNumber(std::string_view, std::int64_t) override {}
    void WriteWord(std::string_view, const std::string&) override {}

private:
    const CliOptions& options_;
};

}  // namespace quillon::cli
