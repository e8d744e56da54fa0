#pragma once
// A small crafted NTFS volume for the preview's tests and screenshot: a
// deleted picture, text and binary file, each in clusters of its own.
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

namespace velmora::testing {

struct PreviewFile {
  QString name;
  QByteArray bytes;
  std::uint64_t lcn;  // its one cluster, 4096 bytes each
};

// The picture (a PNG, red in its top band), the text and the binary file.
std::vector<PreviewFile> PreviewFiles();
// Writes the volume holding them into `folder`; its path, empty on failure.
QString PreviewVolumeImage(const QString& folder);

}  // namespace velmora::testing
