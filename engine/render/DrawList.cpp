/*
 * Holds the shared text measurer and the queue of submitted draw lists. The queue keeps bare
 * pointers in submission order, so a list must stay alive until Clear.
 */
#include "engine/render/DrawList.h"

namespace qe {
namespace {
TextMeasurer* g_measurer = nullptr;
std::vector<const DrawList*>& Lists() {
    static std::vector<const DrawList*> lists;
    return lists;
}
}  // namespace

TextMeasurer* TextMeasurer::current() { return g_measurer; }
void TextMeasurer::SetCurrent(TextMeasurer* m) { g_measurer = m; }

void DrawListQueue::Submit(const DrawList* list) { Lists().push_back(list); }
const std::vector<const DrawList*>& DrawListQueue::submitted() { return Lists(); }
void DrawListQueue::Clear() { Lists().clear(); }

}  // namespace qe
