#pragma once

// The main window's flags that several parts of the program share.
struct MainState {
  // The selector was just programmed: the status timer reads it on the next
  // two ticks even when monitoring is off.
  bool SelectorJustWritten = false;
  // A scan is running: the status timer leaves the selector to the scan.
  bool ScanActive = false;
  // The mute line is to be held active.
  bool Muted = false;
};
