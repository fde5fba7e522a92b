/*
 * Edits a snapshot's volumes through its mixer's group indices, forwards transitions to that
 * mixer, and stores a snapshot field as a reference string; without a mixer, SetValue returns
 * false and TransitionTo only warns.
 */
#include "engine/audio/AudioMixerSnapshot.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace qe {

bool AudioMixerSnapshot::SetValue(const std::string& groupOrParameter, float decibels) {
    if (!mixer_) return false;
    int g = mixer_->GroupIndex(groupOrParameter);
    // A group name wins over a parameter of the same name.
    if (g < 0)
        if (auto* p = mixer_->FindParameter(groupOrParameter)) g = static_cast<int>(p->group);
    if (g < 0) return false;
    // volumes_ has one entry per mixer group, so g is in range. A blend under way keeps the
    // volumes it copied when it started.
    volumes_[static_cast<size_t>(g)] = std::clamp(decibels, AudioMixer::MinDecibels, AudioMixer::MaxDecibels);
    return true;
}

void AudioMixerSnapshot::TransitionTo(float seconds) {
    if (!mixer_) {
        Log::Warning("Snapshot \"" + name_ + "\" has no mixer");
        return;
    }
    mixer_->TransitionTo(*this, seconds);
}

void VisitField(FieldVisitor& v, const char* name, std::shared_ptr<AudioMixerSnapshot>& snapshot) {
    std::string path;
    if (snapshot && snapshot->audioMixer()) path = snapshot->audioMixer()->contentPath + "#" + snapshot->name();
    v.AssetField(name, path);
    if (!v.IsReading()) return;
    snapshot = nullptr;
    if (path.empty()) return;
    std::string item;
    if (auto mixer = AudioMixer::FromReference(path, item)) {
        snapshot = mixer->FindSnapshot(item);
        if (!snapshot) Log::Error("Mixer \"" + mixer->contentPath + "\" has no snapshot \"" + item + "\"");
    }
}

}  // namespace qe
