/*
 * Decodes an in-memory picture with WIC into a bitmap no larger than a given room. The first frame
 * is read, scaled by FittedSize's factor, converted to 32-bit premultiplied BGRA and copied into a
 * top-down DIB section.
 */
#include "app/win32/picture_decoder.h"

#include <algorithm>
#include <climits>

#include <wincodec.h>

#include "app/win32/com_pointer.h"

namespace velmora::win32 {

namespace {

// The size that fits the room with the picture's proportions, never larger.
SIZE FittedSize(UINT width, UINT height, int maxWidth, int maxHeight) {
  // The smallest of 1 and the two ratios, so the picture shrinks to fit its tighter side and is
  // never enlarged; e.g. 1600×1200 in 400×400 gives 0.25, hence 400×300.
  const double scale = std::min({1.0, static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height});
  // Each side stays at least one pixel, even for a very thin picture.
  return {std::max(1L, static_cast<LONG>(width * scale)), std::max(1L, static_cast<LONG>(height * scale))};
}

HBITMAP BitmapOf(IWICBitmapSource* source, SIZE size) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = -size.cy;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  const HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  // Four bytes per pixel and no row padding, matching the converter's 32-bit format; the negative
  // height makes row 0 the top row, the order CopyPixels writes.
  const UINT stride = static_cast<UINT>(size.cx) * 4;
  if (FAILED(source->CopyPixels(nullptr, stride, stride * static_cast<UINT>(size.cy), static_cast<BYTE*>(pixels)))) {
    ::DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

}  // namespace

HBITMAP DecodePicture(const std::vector<std::byte>& bytes, int maxWidth, int maxHeight) {
  // The byte count must fit the stream's DWORD length; an empty buffer or a room with no area
  // gives null at once.
  if (bytes.empty() || bytes.size() > UINT_MAX || maxWidth <= 0 || maxHeight <= 0) return nullptr;
  ComPointer<IWICImagingFactory> factory;
  ComPointer<IWICStream> stream;
  ComPointer<IWICBitmapDecoder> decoder;
  ComPointer<IWICBitmapFrameDecode> frame;
  ComPointer<IWICBitmapScaler> scaler;
  ComPointer<IWICFormatConverter> converter;
  UINT width = 0;
  UINT height = 0;
  // Any failing step returns null. The memory stream reads the vector's storage in place, so
  // `bytes` must stay unchanged until this function returns. Only frame 0 is read, so an animation
  // shows its first frame.
  if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.Receive()))) ||
      FAILED(factory->CreateStream(stream.Receive())) ||
      FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<std::byte*>(bytes.data())),
                                          static_cast<DWORD>(bytes.size()))) ||
      FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Receive())) ||
      FAILED(decoder->GetFrame(0, frame.Receive())) || FAILED(frame->GetSize(&width, &height)) || width == 0 ||
      height == 0) {
    return nullptr;
  }
  const SIZE size = FittedSize(width, height, maxWidth, maxHeight);
  // Scaling comes before conversion, so the converter hands out exactly `size` pixels for BitmapOf
  // to copy.
  if (FAILED(factory->CreateBitmapScaler(scaler.Receive())) ||
      FAILED(scaler->Initialize(frame.Get(), static_cast<UINT>(size.cx), static_cast<UINT>(size.cy),
                                WICBitmapInterpolationModeFant)) ||
      FAILED(factory->CreateFormatConverter(converter.Receive())) ||
      FAILED(converter->Initialize(scaler.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom))) {
    return nullptr;
  }
  return BitmapOf(converter.Get(), size);
}

}  // namespace velmora::win32
