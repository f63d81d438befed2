#include "installer/install_module.hpp"

#include <chrono>
#include <optional>
#include <string>

#include "installer/change_directory.hpp"
#include "installer/colours.hpp"
#include "installer/fault_hint.hpp"
#include "installer/module_list.hpp"

namespace installer {
namespace {

void ShowNotConfigured(console::Console& console) {
  console.SetForeground(kYellow);
  console.PutLine("");
  console.PutLine("                      Configure the damn thing first!");
  console.Pause(std::chrono::milliseconds(2500));
}

void ShowInstalled(console::Console& console) {
  console.SetForeground(kYellow);
  console.MoveCursor(33, 16);
  console.PutLine("INSTALLED");
  console.Pause(std::chrono::milliseconds(2000));
}

void EndOnFault(const std::optional<FileFault>& fault, const InstallerState& state,
                ProgramEnds& ends) {
  if (fault) {
    ends.RunErrorStop(fault->error_number, fault->place, FaultHint(*fault, state.HostDir));
  }
}

}  // namespace

void InstallModule(const InstallerState& state, console::Console& console, ProgramEnds& ends) {
  if (!state.Configured) {
    ShowNotConfigured(console);
    return;
  }
  EndOnFault(ChangeDirectory(state.HostDir), state, ends);
  EndOnFault(AppendModuleEntry(std::string(ListFileName), BuildModuleEntry(state)), state, ends);
  ShowInstalled(console);
}

}  // namespace installer
