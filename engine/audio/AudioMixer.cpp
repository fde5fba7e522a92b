/*
 * Turns decibel volumes from snapshots and exposed parameters into one current volume per group.
 * TransitionTo and SetFloat store targets and mark the result stale; Evaluate does the blending
 * when a volume is next read. A group's index is the key to the parallel lists authored_, from_,
 * to_ and blended_ and to the volumes of each snapshot, and groups are only appended, so an index
 * stays valid. The constructor adds "Master", and OnLoaded builds the rest from the records that
 * Fields read.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace qe {

float AudioMixer::DecibelsToLinear(float decibels) {
    if (decibels <= MinDecibels) return 0.0f;
    // 20 dB is a factor of ten, so 20 gives 10, 0 gives 1 and -6 gives about 0.5. The floor
    // returned exact silence above, where the formula would leave 0.0001.
    return std::pow(10.0f, std::min(decibels, MaxDecibels) / 20.0f);
}

float AudioMixer::LinearToDecibels(float gain) {
    // A gain of 0.0001 is -80 dB, the floor; stopping here also keeps log10 away from zero and
    // negative gains.
    if (gain <= 0.0001f) return MinDecibels;
    return std::clamp(20.0f * std::log10(gain), MinDecibels, MaxDecibels);
}

std::shared_ptr<AudioMixer> AudioMixer::FromReference(const std::string& reference, std::string& item) {
    // The last '#' splits the reference, so the path itself may contain one: "Audio/GameMixer#SFX"
    // loads "Audio/GameMixer" and sets item to "SFX".
    auto hash = reference.rfind('#');
    if (hash == std::string::npos) {
        Log::Error("Mixer reference \"" + reference + "\" needs the form \"<mixer>#<name>\"");
        return nullptr;
    }
    item = reference.substr(hash + 1);
    return Load(reference.substr(0, hash));
}

std::shared_ptr<AudioMixer> AudioMixer::Load(const std::string& contentPath) {
    auto asset = ContentStore::LoadAsset(contentPath, []() -> std::shared_ptr<Asset> { return std::make_shared<AudioMixer>(); });
    auto mixer = std::dynamic_pointer_cast<AudioMixer>(asset);
    if (asset && !mixer) Log::Error("Content \"" + contentPath + "\" is not an audio mixer");
    return mixer;
}

// The first group gets index 0 and no parent, which AddGroup's fallback and OnLoaded rely on.
AudioMixer::AudioMixer() { AddGroup("Master", ""); }

AudioMixer::~AudioMixer() {
    Evaluate();  // groups that outlive the mixer keep their last volume
    for (auto& g : groups_) g->mixer_ = nullptr;
    for (auto& s : snapshots_) s->mixer_ = nullptr;
}

int AudioMixer::GroupIndex(const std::string& name) const {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i]->name_ == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name, const std::string& parent,
                                                      float volumeDecibels) {
    if (name.empty() || GroupIndex(name) >= 0) {
        Log::Error("Audio mixer \"" + contentPath + "\": group \"" + name + "\" is unnamed or already exists");
        return nullptr;
    }
    std::shared_ptr<AudioMixerGroup> parentGroup;
    if (!groups_.empty()) {
        int p = GroupIndex(parent.empty() ? "Master" : parent);
        if (p < 0) {
            Log::Error("Audio mixer \"" + contentPath + "\": group \"" + name + "\" has an unknown parent \"" + parent +
                       "\"; it goes under \"Master\"");
            p = 0;
        }
        parentGroup = groups_[static_cast<size_t>(p)];
    }
    auto g = std::make_shared<AudioMixerGroup>();
    g->name_ = name;
    g->parent_ = parentGroup;
    g->mixer_ = this;
    g->index_ = static_cast<int>(groups_.size());
    float v = std::clamp(volumeDecibels, MinDecibels, MaxDecibels);
    g->volumeDb_ = v;
    groups_.push_back(g);
    // The per-group lists grow here together. Equal from_ and to_ keep a group added in
    // mid-transition at its own volume instead of blending it.
    authored_.push_back(v);
    from_.push_back(v);
    to_.push_back(v);
    for (auto& s : snapshots_) s->volumes_.push_back(v);
    Touch();
    return g;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) const {
    int i = GroupIndex(name);
    return i < 0 ? nullptr : groups_[static_cast<size_t>(i)];
}

std::shared_ptr<AudioMixerSnapshot> AudioMixer::AddSnapshot(const std::string& name) {
    if (FindSnapshot(name)) {
        Log::Error("Audio mixer \"" + contentPath + "\": snapshot \"" + name + "\" already exists");
        return nullptr;
    }
    auto s = std::make_shared<AudioMixerSnapshot>();
    s->name_ = name;
    s->mixer_ = this;
    s->volumes_ = authored_;
    snapshots_.push_back(s);
    return s;
}

std::shared_ptr<AudioMixerSnapshot> AudioMixer::FindSnapshot(const std::string& name) const {
    for (auto& s : snapshots_)
        if (s->name_ == name) return s;
    return nullptr;
}

void AudioMixer::TransitionTo(const AudioMixerSnapshot& snapshot, float seconds) {
    if (snapshot.mixer_ != this) {
        Log::Warning("Audio mixer \"" + contentPath + "\": snapshot \"" + snapshot.name() + "\" belongs to another mixer");
        return;
    }
    // Settles the running blend first, so a transition that interrupts another starts from the
    // volumes reached so far. It starts from blended_, not from the groups, so a value set by
    // SetFloat does not leak into the blend.
    Evaluate();
    from_ = blended_;
    to_ = snapshot.volumes_;
    transitionStart_ = Time::state().unscaledTime;
    transitionLength_ = std::max(seconds, 0.0f);
    target_ = &snapshot;
    Touch();
}

bool AudioMixer::ExposeParameter(const std::string& name, const std::string& group) {
    int g = GroupIndex(group);
    if (name.empty() || g < 0 || FindParameter(name)) {
        Log::Error("Audio mixer \"" + contentPath + "\": parameter \"" + name + "\" can't be exposed on group \"" + group +
                   "\"");
        return false;
    }
    parameters_.push_back({name, static_cast<size_t>(g), std::nullopt});
    return true;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(const std::string& name) const {
    for (auto& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

bool AudioMixer::SetFloat(const std::string& name, float value) {
    auto* p = const_cast<Parameter*>(FindParameter(name));
    if (!p) return false;
    p->value = std::isfinite(value) ? std::clamp(value, MinDecibels, MaxDecibels) : MinDecibels;
    Touch();
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
    const Parameter* p = FindParameter(name);
    if (!p) return false;
    Evaluate();
    // Read from the group, so two parameters on one group report the same volume, that of the one
    // exposed last among those set.
    value = groups_[p->group]->volumeDb_;
    return true;
}

float AudioMixer::GetFloat(const std::string& name) const {
    float v = 0;
    GetFloat(name, v);
    return v;
}

bool AudioMixer::ClearFloat(const std::string& name) {
    auto* p = const_cast<Parameter*>(FindParameter(name));
    if (!p) return false;
    p->value.reset();
    Touch();
    return true;
}

void AudioMixer::Evaluate() const {
    double now = Time::state().unscaledTime;
    if (evaluated_ && now == evaluatedAt_) return;
    // A zero length leaves t at 1, which takes to_ directly and avoids dividing by zero.
    float t = 1.0f;
    if (transitionLength_ > 0)
        t = static_cast<float>(std::clamp((now - transitionStart_) / transitionLength_, 0.0, 1.0));
    blended_.resize(groups_.size());
    for (size_t i = 0; i < groups_.size(); ++i) {
        // Linear in decibels: from 0 to -20 over 2 seconds, 0.5 seconds in t is 0.25 and the
        // volume is -5.
        blended_[i] = from_[i] + (to_[i] - from_[i]) * t;
        groups_[i]->volumeDb_ = blended_[i];
    }
    // Set parameters overwrite the groups only after the blend and leave blended_ alone, so
    // ClearFloat falls back to the snapshot volume.
    for (auto& p : parameters_)
        if (p.value) groups_[p.group]->volumeDb_ = *p.value;
    evaluatedAt_ = now;
    evaluated_ = true;
}

void AudioMixer::GroupRecord::Fields(FieldVisitor& v) {
    QE_FIELD(v, name);
    QE_FIELD(v, parent);
    QE_FIELD(v, volume);
}

void AudioMixer::ParameterRecord::Fields(FieldVisitor& v) {
    QE_FIELD(v, name);
    QE_FIELD(v, group);
}

void AudioMixer::VolumeRecord::Fields(FieldVisitor& v) {
    QE_FIELD(v, group);
    QE_FIELD(v, volume);
}

void AudioMixer::SnapshotRecord::Fields(FieldVisitor& v) {
    QE_FIELD(v, name);
    QE_FIELD(v, volumes);
}

void AudioMixer::Fields(FieldVisitor& v) {
    VisitField(v, "groups", groupRecords_);
    VisitField(v, "exposedParameters", parameterRecords_);
    VisitField(v, "snapshots", snapshotRecords_);
    VisitField(v, "startSnapshot", startSnapshot_);
}

// The order matters: a parent has to be listed before its children or they go under "Master",
// parameters need their group, and snapshots copy the authored volumes and resolve both kinds of
// name.
void AudioMixer::OnLoaded() {
    for (auto& g : groupRecords_) {
        if (g.name == "Master") {
            // "Master" exists since the constructor, so its record only sets the volume and its
            // parent is ignored.
            authored_[0] = from_[0] = to_[0] = std::clamp(g.volume, MinDecibels, MaxDecibels);
            continue;
        }
        AddGroup(g.name, g.parent, g.volume);
    }
    for (auto& p : parameterRecords_) ExposeParameter(p.name, p.group);
    for (auto& r : snapshotRecords_) {
        auto s = AddSnapshot(r.name);
        if (!s) continue;
        for (auto& value : r.volumes)
            if (!s->SetValue(value.group, value.volume))
                Log::Error("Audio mixer \"" + contentPath + "\": snapshot \"" + r.name + "\" names an unknown group \"" +
                           value.group + "\"");
    }
    if (!startSnapshot_.empty()) {
        if (auto s = FindSnapshot(startSnapshot_)) TransitionTo(*s, 0);
        else Log::Error("Audio mixer \"" + contentPath + "\": start snapshot \"" + startSnapshot_ + "\" not found");
    } else if (!snapshots_.empty()) {
        // Without a named start the first snapshot applies at once; without any snapshot the
        // authored volumes stay.
        TransitionTo(*snapshots_.front(), 0);
    }
}

}  // namespace qe
