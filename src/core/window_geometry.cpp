/*
 * Stores a window's place and size as integers in one section of a ProfileFile, Load and Save
 * using the same five keys, so that Load can take back what Save wrote.
 */
#include "core/window_geometry.h"

#include "core/profile_file.h"

std::optional<WindowGeometry> WindowGeometry::Load(ProfileFile& file, const QString& section) {
  WindowGeometry geometry;
  geometry.width = file.ReadInteger(section, QStringLiteral("Width"), 0);
  geometry.height = file.ReadInteger(section, QStringLiteral("Height"), 0);
  // A missing key reads as 0, so a section without a size ends here too. Left and top are taken as
  // they are, 0 and negative values included.
  if (geometry.width <= 0 || geometry.height <= 0)
    return std::nullopt;
  geometry.left = file.ReadInteger(section, QStringLiteral("Left"), 0);
  geometry.top = file.ReadInteger(section, QStringLiteral("Top"), 0);
  geometry.maximized = file.ReadInteger(section, QStringLiteral("Maximized"), 0) != 0;
  return geometry;
}

void WindowGeometry::Save(ProfileFile& file, const QString& section) const {
  file.WriteInteger(section, QStringLiteral("Left"), left);
  file.WriteInteger(section, QStringLiteral("Top"), top);
  file.WriteInteger(section, QStringLiteral("Width"), width);
  file.WriteInteger(section, QStringLiteral("Height"), height);
  file.WriteInteger(section, QStringLiteral("Maximized"), maximized ? 1 : 0);
}
