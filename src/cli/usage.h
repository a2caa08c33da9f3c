// The usage line of each command, shown at the head of its help and after every usage error.
#pragma once

#include <CLI/CLI.hpp>
#include <map>
#include <string>

namespace cvsim {

// CLI11's help layout, with a usage line written by hand where the generated one cannot show
// how the options go together (the batch groups of `cvsim run`).
class UsageFormatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App* app, std::string name) const override;
  void set_usage(const CLI::App* app, std::string text) { usage_[app] = std::move(text); }

 private:
  std::map<const CLI::App*, std::string> usage_;
};

// Installs a UsageFormatter on `app`; the subcommands added afterwards share it.
void use_usage_formatter(CLI::App& app);

// Sets the usage line of `app` (after "Usage: "); `app` must share the root's formatter.
void set_usage(CLI::App& app, std::string text);

// The usage line of `app` as help shows it, "Usage: ..." and a line end.
std::string usage_line(const CLI::App& app);

}  // namespace cvsim
