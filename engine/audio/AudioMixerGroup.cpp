/*
 * Gives a group's loudness on demand, asking the mixer to evaluate first, and stores a group field
 * as a reference string that is resolved through the mixer on reading.
 */
#include "engine/audio/AudioMixerGroup.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace qe {

float AudioMixerGroup::volume() const {
    if (mixer_) mixer_->Evaluate();
    return volumeDb_;
}

float AudioMixerGroup::gain() const {
    float g = AudioMixer::DecibelsToLinear(volume());
    // Recursion ends at the root: two levels at about 0.5 each (-6 dB) give about 0.25.
    return parent_ ? g * parent_->gain() : g;
}


void VisitField(FieldVisitor& v, const char* name, std::shared_ptr<AudioMixerGroup>& group) {
    std::string path;
    if (group && group->audioMixer()) path = group->audioMixer()->contentPath + "#" + group->name();
    v.AssetField(name, path);
    if (!v.IsReading()) return;
    group = nullptr;
    if (path.empty()) return;
    std::string item;
    if (auto mixer = AudioMixer::FromReference(path, item)) {
        group = mixer->FindGroup(item);
        if (!group) Log::Error("Mixer \"" + mixer->contentPath + "\" has no group \"" + item + "\"");
    }
}

}  // namespace qe
