#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/platform/ContentStore.h"

namespace qe {

// A tree of groups under "Master" whose volumes (decibels) come from named
// snapshots, blended over real time by TransitionTo, and from exposed
// parameters set with SetFloat (which then win over the snapshots until
// cleared). A content record: groups, exposed parameters, snapshots and the
// snapshot to start in are authored in a JSON document. Create mixers with
// std::make_shared (or the content store) so snapshots can reach them.
class AudioMixer : public Asset, public std::enable_shared_from_this<AudioMixer> {
    QE_ASSET(AudioMixer)

    static constexpr float MinDecibels = -80.0f;  // silence
    static constexpr float MaxDecibels = 20.0f;
    static float DecibelsToLinear(float decibels);
    static float LinearToDecibels(float gain);

    // Loads (once) a mixer document from content; null if missing or malformed.
    static std::shared_ptr<AudioMixer> Load(const std::string& contentPath);
    // The mixer of a reference "<mixer content path>#<item>" and the item's name.
    static std::shared_ptr<AudioMixer> FromReference(const std::string& reference, std::string& item);

    AudioMixer();
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Groups. "Master" always exists and is the root.
    std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name, const std::string& parent = "Master",
                                              float volumeDecibels = 0.0f);
    std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }

    // Snapshots start with every group at its authored volume.
    std::shared_ptr<AudioMixerSnapshot> AddSnapshot(const std::string& name);
    std::shared_ptr<AudioMixerSnapshot> FindSnapshot(const std::string& name) const;
    const std::vector<std::shared_ptr<AudioMixerSnapshot>>& snapshots() const { return snapshots_; }

    // Blends every group from its current volume to the snapshot's over
    // `seconds` of real time (linear in decibels); 0 switches at once.
    void TransitionTo(const AudioMixerSnapshot& snapshot, float seconds);
    // The snapshot of the last transition, null before the first.
    const AudioMixerSnapshot* targetSnapshot() const { return target_; }

    // Exposed parameters: a name for the volume of a group.
    bool ExposeParameter(const std::string& name, const std::string& group);
    // Sets an exposed parameter (decibels, clamped to -80..20); false if unknown.
    bool SetFloat(const std::string& name, float value);
    // The parameter's current value: the value set, else the group's snapshot blend.
    bool GetFloat(const std::string& name, float& value) const;
    float GetFloat(const std::string& name) const;
    // Hands the parameter's group back to the snapshots.
    bool ClearFloat(const std::string& name);

    // Brings every group's volume up to the current real time.
    void Evaluate() const;

    // Content document.
    struct GroupRecord {
        std::string name;
        std::string parent = "Master";
        float volume = 0;
        void Fields(FieldVisitor& v);
    };
    struct ParameterRecord {
        std::string name;
        std::string group;
        void Fields(FieldVisitor& v);
    };
    struct VolumeRecord {
        std::string group;  // a group or an exposed parameter
        float volume = 0;
        void Fields(FieldVisitor& v);
    };
    struct SnapshotRecord {
        std::string name;
        std::vector<VolumeRecord> volumes;
        void Fields(FieldVisitor& v);
    };
    void Fields(FieldVisitor& v) override;
    void OnLoaded() override;

private:
    friend class AudioMixerSnapshot;
    struct Parameter {
        std::string name;
        size_t group = 0;
        std::optional<float> value;
    };
    int GroupIndex(const std::string& name) const;
    const Parameter* FindParameter(const std::string& name) const;
    void Touch() { evaluated_ = false; }

    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::vector<std::shared_ptr<AudioMixerSnapshot>> snapshots_;
    std::vector<Parameter> parameters_;
    std::vector<float> authored_;  // each group's authored volume
    std::vector<float> from_, to_;
    double transitionStart_ = 0;
    float transitionLength_ = 0;
    const AudioMixerSnapshot* target_ = nullptr;
    mutable std::vector<float> blended_;
    mutable double evaluatedAt_ = -1;
    mutable bool evaluated_ = false;

    std::vector<GroupRecord> groupRecords_;
    std::vector<ParameterRecord> parameterRecords_;
    std::vector<SnapshotRecord> snapshotRecords_;
    std::string startSnapshot_;
};

}  // namespace qe
