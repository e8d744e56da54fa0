/*
 * Builds the preview tests' data and writes it out as NTFS volume images. PreviewFiles makes three
 * files in memory, and PreviewVolumeImage stores each one at its own first cluster and gives it an
 * MFT record that is not in use, starting at entry 30. FreeSpaceFileImage stores one file's bytes
 * with no record at all. Both writers go through WriteVolume, which returns the image's path, or
 * an empty string if the file cannot be opened or fully written.
 */
#include "preview_volume.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "ntfs_builder.h"

namespace velmora::testing {

std::vector<PreviewFile> PreviewFiles() {
  // A picture with something to see: a sky over a hill, and the sun.
  QImage image(160, 120, QImage::Format_RGB32);
  // The sky covers rows 30 to 119, so only rows 0 to 29 keep this red. That red top band is what
  // the header promises.
  image.fill(QColor(Qt::red));
  QPainter painter(&image);
  painter.fillRect(QRect(0, 30, 160, 90), QColor(120, 170, 230));
  painter.setBrush(QColor(70, 150, 60));
  painter.drawEllipse(QPoint(60, 150), 120, 70);
  painter.setBrush(QColor(250, 210, 60));
  painter.drawEllipse(QPoint(125, 55), 14, 14);
  painter.end();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  QByteArray binary(600, '\0');
  // Every seventh byte, starting with byte 0, is zero, and each other byte takes the low eight
  // bits of its index. The zeros keep the file from reading as text.
  for (int i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i % 7 == 0 ? 0 : i);
  return {{QStringLiteral("picture.png"), png, 100},
          {QStringLiteral("notes.txt"), QByteArrayLiteral("Dear diary,\nthe preview shows text.\n"), 110},
          {QStringLiteral("blob.bin"), binary, 120}};
}

namespace {

// Copies the array's bytes into a Bytes vector; an empty array gives an empty vector.
Bytes AsBytes(const QByteArray& bytes) {
  return Bytes(reinterpret_cast<const std::byte*>(bytes.constData()),
               reinterpret_cast<const std::byte*>(bytes.constData()) + bytes.size());
}

// A failed open and a short write both give an empty path, so callers test the result with
// isEmpty().
QString WriteVolume(const VolumeBuilder& volume, const QString& path) {
  const Bytes bytes = volume.Build();
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size())) {
    return {};
  }
  return path;
}

}  // namespace

QString PreviewVolumeImage(const QString& folder) {
  VolumeBuilder volume;
  // Records 30, 31 and 32 go to the picture, the text and the binary file, in PreviewFiles' order.
  std::uint64_t entry = 30;
  for (const PreviewFile& file : PreviewFiles()) {
    const Bytes data = AsBytes(file.bytes);
    volume.SetCluster(file.lcn, data);
    // InUse(false) makes the record a deleted file's. Its data points at the file's cluster, with
    // the file's exact byte count as its size.
    volume.SetRecord(entry++, RecordBuilder()
                                  .InUse(false)
                                  .Sequence(2)
                                  .StandardInformation(1, 2, 3, 4)
                                  .FileName(file.name.toStdU16String())
                                  .NonResidentData(EncodeRuns({{1, file.lcn}}), 0, 0, data.size())
                                  .Build());
  }
  return WriteVolume(volume, folder + QStringLiteral("/preview.img"));
}

QString FreeSpaceFileImage(const QString& folder, const PreviewFile& file) {
  VolumeBuilder volume;
  // Only the cluster is set and no record names it, so only a search of the free clusters can find
  // it.
  volume.SetCluster(file.lcn, AsBytes(file.bytes));
  return WriteVolume(volume, folder + QStringLiteral("/free-space.img"));
}

}  // namespace velmora::testing
