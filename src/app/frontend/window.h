#pragma once
#include <functional>
#include <iosfwd>
#include <memory>

#include "app/cli.h"
#include "app/host.h"

namespace dropline {

// Opens the desktop window and plays until it is closed; the exit code of the app.
int RunWindow(const PlayOptions& options);

// The same window around a host made by `makeHost` instead of the game's own CreateHost.
using HostMaker = std::function<std::unique_ptr<Host>(HostOptions, std::ostream& warn)>;
int RunWindowWith(const PlayOptions& options, const HostMaker& makeHost);

}  // namespace dropline
