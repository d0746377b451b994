// A fuzzer's input read as a stream of small values. Once the bytes run out every read gives
// zero (or the caller's default), so a harness never checks for the end and every input,
// however short, is a complete scenario.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kxfuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return pos_ >= size_; }
  std::size_t left() const { return size_ - pos_; }

  std::uint8_t byte(std::uint8_t otherwise = 0) { return empty() ? otherwise : data_[pos_++]; }
  bool flag() { return (byte() & 1) != 0; }
  std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() { return u16() | static_cast<std::uint32_t>(u16()) << 16; }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  std::uint64_t u64() { return u32() | static_cast<std::uint64_t>(u32()) << 32; }
  float f32() { return As<float>(u32()); }
  double f64() { return As<double>(u64()); }

  /// A number 0..n-1 (n > 0).
  std::size_t below(std::size_t n) { return byte() % n; }
  /// One of the given choices.
  template <typename T>
  T pick(std::initializer_list<T> choices) {
    return choices.begin()[below(choices.size())];
  }

  /// A length byte (0..255, at most max), then that many bytes.
  std::string bytes(std::size_t max = 255) {
    const std::size_t n = std::min<std::size_t>(byte(), max);
    return take(n);
  }
  /// Up to n bytes (fewer at the end of the input).
  std::string take(std::size_t n) {
    n = std::min(n, left());
    std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return out;
  }
  /// Everything not yet read.
  std::string rest() { return take(left()); }

 private:
  template <typename T, typename U>
  static T As(U bits) {
    static_assert(sizeof(T) == sizeof(U));
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace kxfuzz
