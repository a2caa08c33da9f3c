// The usage line of each command, shown at the head of its help and after every usage error.
#include "cli/usage.h"

#include <cassert>
#include <memory>

namespace cvsim {

std::string UsageFormatter::make_usage(const CLI::App* app, std::string name) const {
  const auto found = usage_.find(app);
  if (found == usage_.end()) return CLI::Formatter::make_usage(app, std::move(name));
  return "Usage: " + found->second + "\n";
}

void use_usage_formatter(CLI::App& app) {
  app.formatter(std::make_shared<UsageFormatter>());
}

void set_usage(CLI::App& app, std::string text) {
  const auto formatter = std::dynamic_pointer_cast<UsageFormatter>(app.get_formatter());
  assert(formatter != nullptr);
  formatter->set_usage(&app, std::move(text));
}

std::string usage_line(const CLI::App& app) {
  std::string name = app.get_name();
  for (const CLI::App* up = app.get_parent(); up != nullptr; up = up->get_parent()) {
    name = up->get_name() + " " + name;
  }
  const auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(app.get_formatter());
  assert(formatter != nullptr);
  return formatter->make_usage(&app, name);
}

}  // namespace cvsim
