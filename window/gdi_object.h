// Owning handles for what the window creates: a GDI object (font, brush) is
// deleted with DeleteObject and an icon with DestroyIcon when its owner goes.
#pragma once

#include <windows.h>

#include <utility>

namespace moxelu {

template <class Handle, BOOL(WINAPI* Release)(Handle)>
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(Handle handle) : handle_(handle) {}
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() { reset(); }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void reset(Handle handle = nullptr) {
        if (handle_) Release(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = nullptr;
};

inline BOOL WINAPI DeleteFontObject(HFONT font) { return DeleteObject(font); }
inline BOOL WINAPI DeleteBrushObject(HBRUSH brush) { return DeleteObject(brush); }

using OwnedFont = OwnedHandle<HFONT, DeleteFontObject>;
using OwnedBrush = OwnedHandle<HBRUSH, DeleteBrushObject>;
using OwnedIcon = OwnedHandle<HICON, DestroyIcon>;

}  // namespace moxelu
