/*
 * TImage owns its own TPicture and copies any picture it is given into it. DestRect works out
 * where the picture lands in the client area: the whole area when stretched, else the picture's
 * own size, centred or at the top left.
 */
#include "Image.h"

#include "Picture.h"
#include "TypInfo.h"

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  SetBounds(0, 0, 105, 105);
}

TImage::~TImage() = default;

void TImage::SetPicture(TPicture* Value) {
  // A null argument clears the owned picture rather than replacing the pointer, so Picture() never
  // returns null.
  if (Value) FPicture->Assign(Value);
  else FPicture->Clear();
}

TRect TImage::DestRect() const {
  TRect client = ClientRect();
  // Stretch takes precedence, so Center has no effect while Stretch is set.
  if (FStretch) return client;
  int w = FPicture->Width(), h = FPicture->Height();
  if (!FCenter) return Rect(0, 0, w, h);
  // Integer halves of the spare room. A 50x30 picture in a 105x105 client gives left 27 and top
  // 37. A picture larger than the client gives negative offsets, which crops it evenly on both
  // sides.
  int left = (client.Right - client.Left - w) / 2;
  int top = (client.Bottom - client.Top - h) / 2;
  return Rect(left, top, left + w, top + h);
}

const TClass& TImage::StaticClass() {
  static const TClass Class = TClassBuilder<TImage>("TImage")
                                  .Property("Center", &TImage::Center, &TImage::SetCenter).Default(0)
                                  .Property("Picture", &TImage::Picture, &TImage::SetPicture)
                                  .Property("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(0)
                                  .Property("Transparent", &TImage::Transparent, &TImage::SetTransparent)
                                  .Default(0)
                                  .Build();
  return Class;
}

namespace {
const bool kRegistered = (RegisterClass(TImage::StaticClass()), true);
}  // namespace
