#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace qe {

class AudioMixer;

// A named state of a mixer: a volume for every group. Moving to a snapshot
// blends every group volume from where it is to the snapshot's over real time.
class AudioMixerSnapshot {
public:
    const std::string& name() const { return name_; }
    AudioMixer* audioMixer() const { return mixer_; }
    // Volume (decibels) this snapshot gives a group, by index in the mixer.
    float volumeOf(size_t groupIndex) const { return groupIndex < volumes_.size() ? volumes_[groupIndex] : 0.0f; }

    // Sets this snapshot's volume for a group (by name) or for the group an
    // exposed parameter controls. Returns false for unknown names.
    bool SetValue(const std::string& groupOrParameter, float decibels);

    // Starts a blend of the owning mixer to this snapshot over `seconds` of real time.
    void TransitionTo(float seconds);

private:
    friend class AudioMixer;
    std::string name_;
    AudioMixer* mixer_ = nullptr;
    std::vector<float> volumes_;
};

// A snapshot field, authored as "<mixer content path>#<snapshot name>".
void VisitField(FieldVisitor& v, const char* name, std::shared_ptr<AudioMixerSnapshot>& snapshot);

}  // namespace qe
