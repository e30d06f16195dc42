#pragma once

// The shows of one overlay family not yet matched by hides. Operations started while an overlay
// is up nest inside it: only the outermost show puts an overlay on screen and only the hide that
// ends the outermost one may show success. Main thread only.
class OWLoadingNestingCounter {
public:
    // Counts a show; true when it is the outermost one, which shows its overlay.
    bool push();
    // Counts a hide; true when it ended the outermost show. A hide without a show leaves 0.
    bool pop();
    int count() const { return m_count; }

private:
    int m_count = 0;
};
