#pragma once
#include <memory>
#include <string>

#include "engine/core/FieldVisitor.h"

namespace qe {

class AudioMixer;

// One bus of a mixer. Its volume (decibels) is set by the mixer's snapshots
// and exposed parameters; its gain multiplies its parent's.
class AudioMixerGroup {
public:
    const std::string& name() const { return name_; }
    AudioMixerGroup* parent() const { return parent_.get(); }
    // The mixer it belongs to; null once the mixer is gone.
    AudioMixer* audioMixer() const { return mixer_; }

    // Current volume in decibels (snapshot blend or exposed-parameter value).
    float volume() const;
    // Linear gain of this group times the gains of all its parents.
    float gain() const;

private:
    friend class AudioMixer;
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
    AudioMixer* mixer_ = nullptr;
    int index_ = 0;
    float volumeDb_ = 0;  // last evaluated
};

// A mixer group field, authored as "<mixer content path>#<group name>"
// ("Audio/GameMixer#SFX").
void VisitField(FieldVisitor& v, const char* name, std::shared_ptr<AudioMixerGroup>& group);

}  // namespace qe
