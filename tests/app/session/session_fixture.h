/*
 * Builds a host and a play session for tests, with the session's quit and settings hooks writing
 * into plain fields that a test can read. The constructor steps frames until the race scene is up,
 * or gives up after 600; StartRace goes on from there to running controllers. Frames moves the
 * game on in fixed steps of a sixtieth of a second.
 */
#pragma once
// A real game on an in-memory store, driven through the play session as the window drives it,
// with the audio service recording the cues.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "app/host/host.h"
#include "app/host/scene_query.h"
#include "app/session/play_session.h"
#include "content/content.h"
#include "engine/services/audio.h"
#include "game/race_state.h"
#include "game/runners/climber.h"

namespace session_test {

constexpr float kDt = 1.0f / 60;

struct SessionGame {
  std::unique_ptr<dropline::Host> host;
  eng::RecordingAudio* audio = nullptr;
  std::ostringstream warnings;
  int quits = 0;
  std::vector<dropline::AudioSettings> saved;
  // Declared after host, so it is destroyed first, while the game it was given still exists.
  std::unique_ptr<dropline::PlaySession> session;

  explicit SessionGame(const std::function<void(eng::PrefsStore&)>& before = {}) {
    dropline::HostOptions o;
    auto recording = std::make_unique<eng::RecordingAudio>();
    // Taken before the move, since the options own the recorder from then on; audio itself owns
    // nothing.
    audio = recording.get();
    o.audio = std::move(recording);
    host = dropline::CreateHost(std::move(o), warnings);
    if (before) before(*host->prefs);
    dropline::PlaySession::Hooks hooks;
    // Both hooks hold this object's address, so a SessionGame must stay where it was built.
    hooks.quit = [this] { ++quits; };
    hooks.settingsChanged = [this](const dropline::AudioSettings& s) { saved.push_back(s); };
    session = std::make_unique<dropline::PlaySession>(*host->game, dropline::AudioSettings{}, std::move(hooks));
    for (int i = 0; i < 600 && scene().BuildIndex() != dropline::content::kRaceScene; ++i) Frames(1);
  }
  eng::Game& game() { return *host->game; }
  eng::Scene& scene() { return host->game->scene(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) session->Frame(kDt);
  }
  eng::Object* Player() { return dropline::Race(game()).Player(); }
  bool Racing() {
    eng::Object* p = Player();
    auto* c = p ? p->Get<dropline::Climber>() : nullptr;
    return c && c->IsActiveAndEnabled();
  }
  // From the first menu (if shown) through the countdown to the moment the controllers run.
  void StartRace(const char* name = "Ann") {
    if (auto* field = dropline::ShownTextField(scene())) field->text = name;
    Frames(1);
    session->KeyDown(dropline::Key::Confirm);
    for (int i = 0; i < 600 && !Racing(); ++i) Frames(1);
    // A failed assert leaves only this function; the calling test goes on.
    ASSERT_TRUE(Racing());
  }
  int Count(eng::RecordingAudio::Cue cue) const {
    int n = 0;
    for (const auto& c : audio->cues) n += c == cue ? 1 : 0;
    return n;
  }
};

}  // namespace session_test
