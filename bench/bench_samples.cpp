#include "bench_run.hpp"

namespace bench {
void MenuSamples::Add(const MenuRun& run) {
  first_frame = run.first_frame;
  key_output = run.key_output;
  first_bytes.push_back(run.first_bytes);
  first_ms.push_back(run.first_ms);
  key_bytes.push_back(run.key_bytes);
  key_ms.push_back(run.key_ms);
  key_cpu_us.push_back(run.key_cpu_us);
  rss_kib.push_back(run.max_rss_kib);
  high_water_kib.push_back(run.high_water_kib);
  // One run with wrong colours makes this false for good; a later good run cannot turn it back.
  colours_right = colours_right && run.colours_right;
}

void InstallSamples::Add(const InstallRun& run) {
  for (int key = 0; key < 2; ++key) {
    echo_bytes[key].push_back(run.echo_bytes[key]);
    echo_ms[key].push_back(run.echo_ms[key]);
  }
  install_ms.push_back(run.install_ms);
  bytes_read.push_back(run.list_bytes_read);
}

void ScreenSamples::Add(const ScreensRun& run) {
  first_frame.push_back(run.first_frame_bytes);
  extended_key.push_back(run.extended_key_bytes);
  refusal_return.push_back(run.refusal_return_bytes);
  removal.push_back(run.removal_bytes);
  removal_key.push_back(run.removal_key_bytes);
  removal_return.push_back(run.removal_return_bytes);
  refusal_return_bytes = run.refusal_return;
}

// Fills other vectors than the overload above, so the two kinds of run can be added in either
// order.
void ScreenSamples::Add(const MainEventRun& run) {
  installed_return.push_back(run.installed_return_bytes);
  main_event.push_back(run.total_bytes);
  installed_return_bytes = run.installed_return;
}

void ReferenceSamples::Add(const ReferenceRun& run) {
  first_bytes.push_back(run.first_bytes);
  first_ms.push_back(run.first_ms);
  rss_kib.push_back(run.max_rss_kib);
}

}  // namespace bench
