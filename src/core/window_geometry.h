#pragma once

#include <QString>

#include <optional>

class ProfileFile;

// Where a window stood and how large it was, kept in a section of the
// settings file (Left, Top, Width, Height, Maximized).
struct WindowGeometry {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;

  // Nothing when the section holds no usable size.
  static std::optional<WindowGeometry> Load(ProfileFile& file, const QString& section);
  void Save(ProfileFile& file, const QString& section) const;
  bool operator==(const WindowGeometry&) const = default;
};
