// Memory and file streams: positions, growth, short reads, bad seeks, file errors.

#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>

#include "platform/core/Exceptions.h"
#include "platform/core/FileNames.h"
#include "platform/core/Stream.h"
#include "tests/support/ExceptionMessage.h"

namespace veneer {
namespace {

using test::Message;

TEST(MemoryStream, WritingPastTheEndFillsTheGapWithZeros) {
  TMemoryStream s;
  const Byte abc[] = {'a', 'b', 'c'};
  s.WriteBuffer(abc, 3);
  // Moving past the end does not change the size by itself. The write does: one byte at position 6
  // gives a size of 7, with bytes 3 to 5 filled in.
  s.SetPosition(6);
  s.WriteBuffer(abc, 1);
  ASSERT_EQ(s.Size(), 7);
  EXPECT_EQ(std::vector<Byte>(s.Bytes().begin(), s.Bytes().end()),
            (std::vector<Byte>{'a', 'b', 'c', 0, 0, 0, 'a'}));
  // Growing a stream that once held data shows zeros, not old contents.
  s.SetSize(1);
  // Offset 1 held 'b' before the stream was cut to one byte, so growth within memory already
  // allocated must clear it.
  s.SetSize(3);
  EXPECT_EQ(s.Memory()[1], 0);
  EXPECT_EQ(s.Position(), 1);  // shrinking pulled the position back
}

TEST(MemoryStream, ReadsStopAtTheEndAndSeeksStayInRange) {
  const Byte data[] = {1, 2, 3, 4};
  TMemoryStream s(data);
  Byte buf[8] = {};
  // Read returns how many bytes it could deliver, 4 of 8 and then 0. ReadBuffer below treats the
  // same shortage as an error: it asks for 3 bytes where 2 remain.
  EXPECT_EQ(s.Read(buf, 8), 4);
  EXPECT_EQ(s.Read(buf, 8), 0);
  s.SetPosition(2);
  EXPECT_EQ(Message([&] { s.ReadBuffer(buf, 3); }), "Stream read error");
  EXPECT_EQ(s.Seek(-1, soEnd), 3);
  EXPECT_EQ(s.Seek(10, soEnd), 14);  // beyond the end is allowed; reads give nothing
  EXPECT_EQ(s.Read(buf, 1), 0);
  EXPECT_EQ(Message([&] { s.Seek(-1, soBeginning); }), "Stream seek error");
  s.SetPosition(1);
  // 1 + INT64_MAX does not fit in 64 bits, so the sum has to be checked before it is formed. The
  // failed seek must leave the position at 1.
  EXPECT_EQ(Message([&] { s.Seek(INT64_MAX, soCurrent); }), "Stream seek error");
  EXPECT_EQ(s.Position(), 1);
  EXPECT_EQ(Message([&] { s.ReadBuffer(buf, -1); }), "Stream read error");
}

TEST(MemoryStream, ImpossibleSizesFailAsOutOfMemory) {
  TMemoryStream s;
  EXPECT_EQ(Message([&] { s.SetSize(INT64_MAX); }), "Out of memory");
  // Such a position is accepted, as no memory is needed for it. Writing four bytes there would put
  // the end past INT64_MAX, and that must fail without changing the size.
  s.SetPosition(INT64_MAX - 1);
  const Byte b[4] = {};
  EXPECT_EQ(Message([&] { s.WriteBuffer(b, 4); }), "Out of memory");
  EXPECT_EQ(s.Size(), 0);
}

TEST(MemoryStream, CopyFromTakesACountOrTheWholeSource) {
  const Byte data[] = {9, 8, 7, 6, 5};
  TMemoryStream source(data), dest;
  source.SetPosition(1);
  // Copying starts at the source's current position, so this takes 8 and 7. The next call appends
  // behind them, giving seven bytes in all, and leaves the source at its end.
  EXPECT_EQ(dest.CopyFrom(source, 2), 2);
  EXPECT_EQ(dest.CopyFrom(source, 0), 5);  // 0: all of the source from its start
  EXPECT_EQ(std::vector<Byte>(dest.Bytes().begin(), dest.Bytes().end()),
            (std::vector<Byte>{8, 7, 9, 8, 7, 6, 5}));
  EXPECT_EQ(Message([&] { dest.CopyFrom(source, 1); }), "Stream read error");  // source at its end
  EXPECT_EQ(Message([&] { dest.CopyFrom(source, -1); }), "Stream read error");
}

TEST(FileStream, RoundTripAndErrorsNameTheFile) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // files.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("veneer_stream_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "data.bin").string();
  {
    const Byte data[] = {1, 2, 3};
    TMemoryStream m(data);
    m.SaveToFile(path);
  }
  TMemoryStream back;
  back.LoadFromFile(path);
  EXPECT_EQ(back.Size(), 3);
  EXPECT_EQ(back.Position(), 0);
  {
    TFileStream f(path, fmOpenReadWrite);
    f.SetSize(1);
    EXPECT_EQ(f.Size(), 1);
  }
  const std::string missing = (dir / "missing.bin").string();
  const std::string msg = Message([&] { TFileStream f(missing, fmOpenRead); });
  // rfind with position 0 matches at the start alone, so this is a prefix test. The rest of the
  // message is left open.
  EXPECT_EQ(msg.rfind("Cannot open file \"" + missing + "\". ", 0), 0u) << msg;
  const std::string nodir = (dir / "no" / "such.bin").string();
  // The parent directory "no" does not exist, and creating a file does not create directories.
  EXPECT_THROW(TFileStream(nodir, fmCreate), EFCreateError);
  std::filesystem::remove_all(dir);
}


TEST(FileStream, NamesOutsideTheAnsiCodePageOpen) {
  // File names are UTF-8: a folder and a file whose names no 8-bit code page holds (Greek and
  // Cyrillic together) are created, written, read and refused as a folder by their names.
  const std::string dir = Utf8Of(std::filesystem::temp_directory_path()) + "/veneer-Zo\u00eb-" +
                          std::to_string(::getpid()) + "-\u03a9\u0416";
  std::filesystem::create_directories(PathOf(dir));
  const std::string path = dir + "/skin-\u03b1.bin";
  const Byte data[] = {4, 5, 6, 7};
  TMemoryStream(data).SaveToFile(path);
  EXPECT_TRUE(std::filesystem::exists(PathOf(path)));
  TMemoryStream back;
  back.LoadFromFile(path);
  EXPECT_EQ(std::vector<Byte>(back.Bytes().begin(), back.Bytes().end()), (std::vector<Byte>{4, 5, 6, 7}));
  EXPECT_EQ(Message([&] { TFileStream f(dir, fmOpenRead); }), "Cannot open file \"" + dir + "\". It is a folder");
  std::filesystem::remove_all(PathOf(dir));
}

}  // namespace
}  // namespace veneer
