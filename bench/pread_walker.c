/*
 * pread_walker: the plainest walk of a RIFF file of any size, for comparing the listing with on
 * files past 2 GiB. It walks by the listing's rules (the same ids, the indentation rules, the
 * LIST rule, one-byte steps over bytes that form no known id, padded jumps over bodies) with
 * 64-bit positions, reads every header with one pread of its own and nothing else (no buffer,
 * no bodies), and prints the same chunk, header and index-header lines through one 1 MiB
 * output buffer. Left out: the field lines of avih, strh, strf, INFO texts and the options'
 * idx1 entries and hex dumps, a few dozen lines in any workload it is used on.
 *
 * usage: pread_walker FILE        exit status 0 at the end of the file, 1 at a read error
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int fd;
static char out[1 << 20];
static size_t used;

static void flush_out(void) {
  size_t done = 0;
  while (done < used) {
    ssize_t wrote = write(1, out + done, used - done);
    if (wrote <= 0) _exit(2);
    done += (size_t)wrote;
  }
  used = 0;
}
static void put(const void* bytes, size_t count) {
  if (used + count > sizeof out) flush_out();
  memcpy(out + used, bytes, count);
  used += count;
}
static void put_spaces(uint64_t count) {
  static const char spaces[64] = "                                                                ";
  for (; count > sizeof spaces; count -= sizeof spaces) put(spaces, sizeof spaces);
  put(spaces, (size_t)count);
}
static void put_offset(uint64_t value) {
  char digits[16];
  int n = 8;
  while (n < 16 && (value >> (4 * n)) != 0) n++;
  for (int i = n - 1; i >= 0; i--, value >>= 4) digits[i] = "0123456789ABCDEF"[value & 15];
  put(digits, (size_t)n);
}
static void put_decimal(int64_t value) {
  char digits[24];
  int i = 24;
  uint64_t v = value < 0 ? 0 - (uint64_t)value : (uint64_t)value;
  do digits[--i] = (char)('0' + v % 10);
  while ((v /= 10) != 0);
  if (value < 0) digits[--i] = '-';
  put(digits + i, (size_t)(24 - i));
}
static void put_text(const char* text) {
  put(text, strlen(text));
}

static uint32_t le32(const unsigned char* b) {
  return (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
}
static unsigned char lower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? (unsigned char)(c + 32) : c;
}

enum Kind { NONE, RIFF, FORM, PLAIN_KEEP, LIST, TYPE_ADD, TYPE_KEEP, INFO, IDX1, INDX, JUNK };
struct Row {
  const char* id;
  enum Kind kind;
  const char* suffix;
};
static const struct Row rows[] = {
    {"riff", RIFF, ""},
    {"avi ", FORM, ""},
    {"avix", FORM, ""},
    {"hdrx", PLAIN_KEEP, ""},
    {"list", LIST, ""},
    {"hdrl", TYPE_ADD, ""},
    {"avih", PLAIN_KEEP, ""},
    {"strl", TYPE_ADD, ""},
    {"strh", PLAIN_KEEP, ""},
    {"strf", PLAIN_KEEP, ""},
    {"strd", PLAIN_KEEP, ""},
    {"strn", PLAIN_KEEP, ""},
    {"movi", TYPE_KEEP, ""},
    {"??dc", PLAIN_KEEP, " .. video chunk - compressed DIB"},
    {"??db", PLAIN_KEEP, " .. video chunk - uncompressed DIB"},
    {"??wb", PLAIN_KEEP, " .. audio chunk"},
    {"??pc", PLAIN_KEEP, " .. palette change"},
    {"rec ", TYPE_ADD, ""},
    {"iarl", INFO, ""},
    {"iart", INFO, ""},
    {"icms", INFO, ""},
    {"icmt", INFO, ""},
    {"icop", INFO, ""},
    {"icrd", INFO, ""},
    {"icrp", INFO, ""},
    {"idim", INFO, ""},
    {"idpi", INFO, ""},
    {"ieng", INFO, ""},
    {"ignr", INFO, ""},
    {"ikey", INFO, ""},
    {"ilgt", INFO, ""},
    {"inam", INFO, ""},
    {"iprd", INFO, ""},
    {"isft", INFO, ""},
    {"isbj", INFO, ""},
    {"idit", INFO, ""},
    {"ismp", INFO, ""},
    {"idx1", IDX1, " .. video/audio chunk index table"},
    {"indx", INDX, " .. video/audio chunk index table"},
    {"ix??", INDX, " .. video/audio chunk index table"},
    {"??ix", INDX, " .. video/audio chunk index table"},
    {"junk", JUNK, ""},
};

static const struct Row* dispatch(const unsigned char id[4]) {
  for (int i = 0; i < 4; i++)
    if (id[i] == 0) return 0;
  for (size_t r = 0; r < sizeof rows / sizeof rows[0]; r++) {
    int match = 1;
    for (int i = 0; i < 4 && match; i++)
      match = rows[r].id[i] == '?' || rows[r].id[i] == lower(id[i]);
    if (match) return &rows[r];
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: pread_walker FILE\n");
    return 2;
  }
  fd = open(argv[1], O_RDONLY);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) {
    perror(argv[1]);
    return 2;
  }
  const int64_t size = info.st_size;
  int64_t pos = 0, list_end = 0;
  uint64_t indent = 0;
  int status = 0;
  while (pos < size) {
    unsigned char head[8];
    ssize_t got = pread(fd, head, 8, pos);
    if (got < 4) {
      put_spaces(10 + indent);
      put_text("Read error\n");
      status = 1;
      break;
    }
    const struct Row* row = dispatch(head);
    if (!row) {
      pos += 1;
      continue;
    }
    const uint64_t at = (uint64_t)pos;
    if (row->kind == FORM || row->kind == TYPE_ADD || row->kind == TYPE_KEEP) {
      if (row->kind != TYPE_KEEP) indent += 2;
      put_offset(at);
      put(":", 1);
      put_spaces(1 + indent);
      put(head, 4);
      put("\n", 1);
      pos += 4;
      continue;
    }
    if (row->kind == RIFF) indent += 2;
    if (row->kind == INFO || row->kind == IDX1 || row->kind == JUNK) indent = 6;
    if (got < 8) {
      put_spaces(10 + indent);
      put_text("Read error\n");
      status = 1;
      break;
    }
    const uint32_t chunk_size = le32(head + 4);
    const int64_t data = pos + 8;
    if (row->kind == LIST) {
      if (list_end == 0 || list_end <= data) {
        list_end = data + chunk_size;
        indent = 6;
      } else
        indent += 2;
    }
    put_offset(at);
    put(":", 1);
    put_spaces(1 + indent);
    put(head, 4);
    put(" ", 1);
    put_decimal(chunk_size);
    put_text(row->suffix);
    put("\n", 1);
    if (row->kind == RIFF || row->kind == LIST) {
      pos = data;
      continue;
    }
    if (row->kind == INDX) {
      unsigned char h[24];
      if (pread(fd, h, 24, data) < 24) {
        put_spaces(12 + indent);
        put_text("Read error\n");
        status = 1;
        break;
      }
      put_spaces(12 + indent);
      put_text("wLongsPerEntry: ");
      put_decimal(h[0] | h[1] << 8);
      put("\n", 1);
      put_spaces(12 + indent);
      put_text("bIndexSubType: ");
      put_decimal(h[2]);
      put("\n", 1);
      put_spaces(12 + indent);
      put_text("bIndexType: ");
      put_decimal(h[3]);
      put("\n", 1);
      put_spaces(12 + indent);
      put_text("nEntriesInUse: ");
      put_decimal((int32_t)le32(h + 4));
      put("\n", 1);
      put_spaces(12 + indent);
      put_text("dwChunkId: ");
      put(h + 8, 4);
      put("\n", 1);
      if (chunk_size > 24) {
        put_spaces(12 + indent);
        put_text("extra bytes: ");
        put_decimal((int64_t)chunk_size - 24);
        put("\n", 1);
      }
    }
    pos = data + (int64_t)(((uint64_t)chunk_size + 1) & ~(uint64_t)1);
  }
  if (status == 0) put("\n", 1);
  flush_out();
  return status;
}
