#pragma once

#include <cstddef>

namespace zvit::persons_file {

// The persons file (".fzl") that carries persons between installations: a 4-byte signed
// record count, then that many records of 342 bytes. Numbers are little-endian; texts sit
// in slots of fixed size, ended by a zero byte, the rest of the slot zero.
constexpr std::size_t kCountSize = 4;
constexpr std::size_t kRecordSize = 342;

struct TextSlot {
    const char* field;  // the persons field
    std::size_t offset;
    std::size_t size;  // a text takes at most size - 1 bytes
    bool dos;          // kept in code page 1125, else as Windows-1251 bytes
};

inline constexpr TextSlot kTextSlots[] = {
    {"NUM", 0, 11, false},     {"NAME", 11, 61, true},     {"SERDOC", 128, 11, true}, {"NUMDOC", 139, 11, false},
    {"VYDDOC", 150, 51, true}, {"NUMTEL", 203, 31, false}, {"ADDR", 234, 101, true},
};

struct DateSlot {
    const char* field;
    std::size_t offset;  // a 16-bit day number; 0 is no date
};

inline constexpr DateSlot kDateSlots[] = {{"DATEDOC", 201}, {"BIRTHDATE", 335}};

constexpr std::size_t kSex = 72;      // the low byte of SEX
constexpr std::size_t kDocCode = 73;  // signed 32-bit
constexpr std::size_t kCode = 337;    // the personnel number, signed 32-bit
constexpr std::size_t kFlags = 341;
constexpr unsigned char kWithoutFeeBit = 0x01;  // WOFEE not 0
constexpr unsigned char kSharedBit = 0x02;      // SHARED not 0

}  // namespace zvit::persons_file
