#pragma once

class EventLog;
class MasterVolume;
class QCheckBox;
class TRealTrackbar;

// The group "音量": the slider sets the master volume (percent of the mixer's range, both
// channels), "静音" mutes it. At start-up the slider shows the mixer's level and nothing is
// written. A change made elsewhere (a mixer event) moves the slider and the box, writing nothing
// back.
class VolumeControl {
  public:
    VolumeControl(MasterVolume& mixer, TRealTrackbar& slider, QCheckBox& chk3, EventLog& log);

    // Reads the mixer into the controls; from then on the handlers act.
    void startup();
    // The slider moved to `level` (percent).
    void rltrckbr1Change(int level);
    // "静音" ticked or unticked.
    void chk3Click(bool muted);
    // The mixer changed elsewhere: the controls follow.
    void follow();

  private:
    bool mixerThere();

    MasterVolume& mixer_;
    TRealTrackbar& slider_;
    QCheckBox& chk3_;
    EventLog& log_;
    bool ready_ = false;
    bool following_ = false;
    bool missingLogged_ = false;
    bool present_ = false;
    int level_;           // the level the slider shows, and the mute comes back to
    bool muted_ = false;  // what the box shows
};
