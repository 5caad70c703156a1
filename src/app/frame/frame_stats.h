#pragma once
// Frame time figures for --frame-stats: per frame the simulation time (input, bot, game frame)
// and the rendering time (scene, UI, buffer swap); the pacing sleep counts in neither.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace dropline {

// Linear interpolation between the closest ranks; p in [0, 100]. Sorts `v` in place.
inline double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  double pos = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(v.size() - 1);
  size_t lo = static_cast<size_t>(std::floor(pos));
  size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
}

class FrameStats {
 public:
  explicit FrameStats(size_t expectedFrames = 1 << 16) {
    sim_.reserve(expectedFrames);
    render_.reserve(expectedFrames);
    total_.reserve(expectedFrames);
  }
  void Add(double simMs, double renderMs) {
    sim_.push_back(simMs);
    render_.push_back(renderMs);
    total_.push_back(simMs + renderMs);
  }
  size_t Count() const { return total_.size(); }

  // One line; wallSeconds is the time the frames took, sleeps included.
  std::string Summary(double wallSeconds) const {
    auto sim = sim_, render = render_, total = total_;
    char buf[512];
    double fps = wallSeconds > 0 ? static_cast<double>(Count()) / wallSeconds : 0;
    std::snprintf(buf, sizeof buf,
                  "frame-stats: %zu frames in %.1f s (%.1f fps); frame median %.2f ms p99 %.2f ms; "
                  "simulation median %.2f ms p99 %.2f ms; rendering median %.2f ms p99 %.2f ms",
                  Count(), wallSeconds, fps, Percentile(total, 50), Percentile(total, 99), Percentile(sim, 50),
                  Percentile(sim, 99), Percentile(render, 50), Percentile(render, 99));
    return buf;
  }

 private:
  std::vector<double> sim_, render_, total_;
};

}  // namespace dropline
