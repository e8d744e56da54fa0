#pragma once
// Small crafted NTFS volumes for the preview's tests and screenshot: one
// with a deleted picture, text and binary file, each in clusters of its own;
// one with a file that only the content search finds.
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

namespace velmora::testing {

struct PreviewFile {
  QString name;
  QByteArray bytes;
  std::uint64_t lcn;  // its first cluster, 4096 bytes each
};

// The picture (a PNG, red in its top band), the text and the binary file.
std::vector<PreviewFile> PreviewFiles();
// Writes the volume holding them into `folder`; its path, empty on failure.
QString PreviewVolumeImage(const QString& folder);
// Writes a volume into `folder` whose free clusters hold `file` from its
// cluster on, and whose MFT names no deleted file; its path, empty on failure.
QString FreeSpaceFileImage(const QString& folder, const PreviewFile& file);

}  // namespace velmora::testing
