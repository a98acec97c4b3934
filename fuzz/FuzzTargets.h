#pragma once

#include <cstddef>
#include <cstdint>

namespace sr::fuzz {

/// The checks behind the fuzz targets, one per reader of outside or stored
/// data. Each takes one input and aborts when the reader breaks a promise it
/// makes (a crash or a sanitizer report does the same). The libFuzzer programs
/// call them, and the unit tests replay the corpus through them.

/// Stored JSON text into a plain record: never a crash, and what is read writes
/// back as valid JSON that reads the same.
void RecordJson(const std::uint8_t* data, std::size_t size);
/// A stored car record through the garage's load: the car stays bought and every
/// field ends within what the game allows.
void CarRecord(const std::uint8_t* data, std::size_t size);
/// The data folder's settings file: refused whole with a reason, or taken whole
/// and meeting the shipped file's rules.
void SettingsFile(const std::uint8_t* data, std::size_t size);
/// A track document: refused with a reason naming the file, or parsed.
void TrackFile(const std::uint8_t* data, std::size_t size);

}  // namespace sr::fuzz
