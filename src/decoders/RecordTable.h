#pragma once
// A record's fields are written once, as a list of rows that both its handles and its table
// are made from, so that the two cannot disagree and no field can be added to one alone. A
// record's list is a macro of two parameters, FIELD and SHOWN_AS, that expands to its rows:
//
//   FIELD(dwFirst, 0, Signed32)  FIELD(dwFlags, 4, Signed32, kExampleFlags)
//   SHOWN_AS(rcLeft, "rc.Left", 8, Signed16)
//
// and BRISQUEN_RECORD makes the record of it (MainHeader.h shows one): its handle type, whose
// enumerators BRISQUEN_FIELD_HANDLES makes in the order of the rows, its table, whose rows
// BRISQUEN_FIELD_ROWS makes, and its layout. A row names the field's handle, its offset, its form
// (a FieldForm) and, for a flag word, its flag names; FIELD shows the field by its handle's name,
// SHOWN_AS by a name that is no C++ name. The record's size is where its last field ends, and its
// reserved bytes after.

#include <algorithm>
#include <cstddef>
#include <span>

#include "decoders/RecordField.h"

#define BRISQUEN_HANDLE_OF_ROW(handle, ...) handle,
#define BRISQUEN_FIELD_HANDLES(ROWS) ROWS(BRISQUEN_HANDLE_OF_ROW, BRISQUEN_HANDLE_OF_ROW)

#define BRISQUEN_FIELD_OF_ROW(handle, offset, form, ...) \
  ::brisquen::RecordField{#handle, offset, ::brisquen::FieldForm::form __VA_OPT__(, ) __VA_ARGS__},
#define BRISQUEN_SHOWN_FIELD_OF_ROW(handle, shown, offset, form, ...) \
  ::brisquen::RecordField{shown, offset, ::brisquen::FieldForm::form __VA_OPT__(, ) __VA_ARGS__},
#define BRISQUEN_FIELD_ROWS(ROWS) ROWS(BRISQUEN_FIELD_OF_ROW, BRISQUEN_SHOWN_FIELD_OF_ROW)

// A record from its rows: its handle type, its table, its layout (named `name`, with the rest
// of MakeLayout's arguments after it) and the LayoutOf that ties the handles to the layout.
#define BRISQUEN_RECORD(Handle, fields, layout, ROWS, name, ...)                   \
  enum class Handle : uint8_t { BRISQUEN_FIELD_HANDLES(ROWS) };                    \
  inline constexpr ::brisquen::RecordField fields[] = {BRISQUEN_FIELD_ROWS(ROWS)}; \
  inline constexpr ::brisquen::RecordLayout layout =                               \
      ::brisquen::MakeLayout(name, fields __VA_OPT__(, ) __VA_ARGS__);             \
  inline const ::brisquen::RecordLayout& LayoutOf(Handle) {                        \
    return layout;                                                                 \
  }

namespace brisquen {

// Where the last of the fields ends.
constexpr size_t FieldsEnd(std::span<const RecordField> fields) {
  size_t end = 0;
  for (const RecordField& field : fields)
    end = std::max(end, field.offset + FieldWidth(field.form));
  return end;
}

// A layout of the fields and `reserved` bytes after the last: read whole from a body of its
// size, and accepted from one of `shortest` bytes (its size unless told).
constexpr RecordLayout MakeLayout(std::string_view name, std::span<const RecordField> fields,
                                  size_t reserved = 0, size_t shortest = 0) {
  const size_t size = FieldsEnd(fields) + reserved;
  return {name, size, fields, shortest == 0 ? size : shortest};
}

}  // namespace brisquen
