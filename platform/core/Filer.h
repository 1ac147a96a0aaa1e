#pragma once
// Readers and writers of the binary component stream: the tagged value layer on a buffered
// TStream, and on top of it the streaming of components through their published properties.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/FilerTypes.h"
#include "platform/core/Stream.h"
#include "platform/core/Types.h"

namespace veneer {

class TPersistent;
class TComponent;
class TCollection;
class TReader;
class TWriter;
struct TPropInfo;

namespace detail {
/// UTF-16 to UTF-8; lone surrogates keep their 3-byte form.
std::string UTF16ToUTF8(std::u16string_view s);
/// UTF-8 to UTF-16; a byte that starts no valid sequence stands for the character of its value.
std::u16string UTF8ToUTF16(std::string_view s);
}  // namespace detail

/// Converts a 10-byte x87 extended value to the nearest double (ties to even; too large values
/// become infinities, NaNs stay NaNs).
double ExtendedToDouble(const Byte* ext);
/// Converts a double to extended; always exact.
void DoubleToExtended(double value, Byte* ext);
/// The same conversions through long double, exact where long double is the x87 format.
long double ExtendedToLongDouble(const Byte* ext);
/// The conversion back to extended.
void LongDoubleToExtended(long double value, Byte* ext);

/// What reader and writer share: the stream, the buffer, the root and the defined properties.
class TFiler {
public:
  /// Reads a property defined with DefineProperty.
  using TReaderProc = std::function<void(TReader&)>;
  /// Writes a property defined with DefineProperty.
  using TWriterProc = std::function<void(TWriter&)>;
  /// Reads or writes a property defined with DefineBinaryProperty.
  using TStreamProc = std::function<void(TStream&)>;

  /// BufSize is the size of the transfer buffer (clamped to 16 bytes .. 1 MiB).
  TFiler(TStream& Stream, Integer BufSize);
  TFiler(const TFiler&) = delete;
  TFiler& operator=(const TFiler&) = delete;
  virtual ~TFiler() noexcept(false) = default;

  /// Defines a property stored by the component itself in tagged values. The writer calls
  /// WriteData when HasData; the reader calls ReadData when the stream holds the property.
  virtual void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData,
                              bool HasData) = 0;
  /// Defines a property stored as one block of bytes (vaBinary). ReadData gets a stream holding
  /// exactly the block, positioned at its start.
  virtual void DefineBinaryProperty(const std::string& Name, TStreamProc ReadData,
                                    TStreamProc WriteData, bool HasData) = 0;

  /// The stream read or written.
  TStream& Stream() { return FStream; }
  /// The component at the top of what is read or written.
  TComponent* Root() const { return FRoot; }
  /// Sets the root.
  virtual void SetRoot(TComponent* Value) { FRoot = Value; }
  /// The component whose owned components references are looked up in.
  TComponent* LookupRoot() const { return FLookupRoot; }
  /// When writing descendents: the object whose values are compared against (nullptr: none).
  TPersistent* Ancestor() const { return FAncestor; }
  /// Sets the ancestor.
  void SetAncestor(TPersistent* Value) { FAncestor = Value; }
  /// Whether the writer leaves out child components (GetChildren).
  bool IgnoreChildren() const { return FIgnoreChildren; }
  /// Sets whether children are left out.
  void SetIgnoreChildren(bool Value) { FIgnoreChildren = Value; }

protected:
  /// The shared state: the stream, the transfer buffer and its window, the roots, the ancestor and
  /// the children flag.
  ///@{
  TStream& FStream;
  std::vector<Byte> FBuffer;
  size_t FBufPos = 0;
  size_t FBufEnd = 0;
  TComponent* FRoot = nullptr;
  TComponent* FLookupRoot = nullptr;
  TPersistent* FAncestor = nullptr;
  bool FIgnoreChildren = false;
  ///@}
};

/// Reads a component stream. The reader takes bytes from the stream in buffer-sized chunks;
/// FlushBuffer (also run by the destructor) gives unread bytes back by seeking the stream back
/// to the reader's position.
class TReader : public TFiler {
public:
  /// Called for an error while a property is read; setting Handled skips the property.
  using TReaderError = std::function<void(TReader& Reader, const std::string& Message, bool& Handled)>;
  /// Called when a method name has no published method in the root; setting Error to false
  /// leaves the event unbound without an error.
  using TFindMethodEvent = std::function<void(TReader& Reader, const std::string& MethodName, bool& Error)>;
  /// Called before a component read from the stream is given its name; may change it.
  using TSetNameEvent = std::function<void(TReader& Reader, TComponent* Component, std::string& Name)>;

  /// A reader of Stream from its current position.
  TReader(TStream& Stream, Integer BufSize = 4096);
  ~TReader() override;

  void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc WriteData,
                            bool HasData) override;

  // --- the value layer ---------------------------------------------------------------------

  /// Reads count bytes or raises EReadError "Stream read error".
  void Read(void* Buffer, Int64 Count);
  /// The next tag, consumed. Unknown tags raise EReadError "Invalid property value".
  TValueType ReadValue();
  /// The next tag, not consumed.
  TValueType NextValue();
  /// Whether the next byte is vaNull (end of a list); it is not consumed.
  bool EndOfList() { return PeekByte() == vaNull; }
  /// Consumes the next tag and raises EReadError "Invalid property value" unless it is Value.
  void CheckValue(TValueType Value);
  /// Skips one whole value, however nested.
  void SkipValue();

  /// Reads vaInt8/16/32 (or a vaInt64 that fits) as a 32-bit integer.
  Integer ReadInteger();
  /// Reads vaInt8/16/32/64.
  Int64 ReadInt64();
  /// Reads vaExtended, vaDouble, vaSingle, vaDate, vaCurrency or an integer as a double.
  double ReadFloat();
  /// Reads a float value as a float.
  float ReadSingle();
  /// Reads a float value as a double.
  double ReadDouble();
  /// Reads a date value as a double, as ReadFloat does.
  double ReadDate();
  /// A vaCurrency value as its 64-bit integer scaled by 10000 (an integer tag is scaled too).
  Int64 ReadCurrency();
  /// Reads any string tag. 8-bit strings come back as their bytes; wide strings as UTF-8.
  std::string ReadString();
  /// Reads any string tag as UTF-16 (8-bit strings: byte by byte).
  std::u16string ReadWideString();
  /// vaIdent, or vaFalse/vaTrue/vaNil/vaNull as "False"/"True"/"nil"/"Null".
  std::string ReadIdent();
  /// vaFalse or vaTrue.
  bool ReadBoolean();
  /// A one-character string.
  char ReadChar();
  /// A vaSet value: its element names.
  std::vector<std::string> ReadSetNames();
  /// A vaBinary value.
  std::vector<Byte> ReadBinary();
  /// Consumes vaList, else EReadError.
  void ReadListBegin() { CheckValue(vaList); }
  /// Consumes vaNull (the end of a list), else EReadError.
  void ReadListEnd() { CheckValue(vaNull); }
  /// "TPF0", or EReadError "Invalid stream format".
  void ReadSignature();
  /// A component prefix: Flags gets the filer flags (0 when there is no prefix); AChildPos the
  /// child position when ffChildPos is among them.
  void ReadPrefix(TFilerFlags& Flags, Integer& AChildPos);
  /// An untagged short string: 1-byte length, bytes.
  std::string ReadStr();
  /// A property name: a short string that must be identifiers joined by dots, as the text form
  /// has them; anything else (damage) raises EReadError naming its offset.
  std::string ReadPropertyName();

  /// The budget of one read for memory the stream announces but does not hold, such as the
  /// pixels of an image payload shorter than its size says, which readers of such values leave
  /// as the allocation made them: kUnbackedBase plus kUnbackedPerByte times the stream's size.
  /// Takes Bytes from it and returns true, or returns false (taking nothing) when less is left;
  /// the caller then treats the value as damaged.
  [[nodiscard]] bool SpendUnbacked(Int64 Bytes);
  /// 256 KiB, so the short payloads of small images (up to 256 x 256 pixels entirely missing)
  /// keep their defined reading in any stream; 64 times the stream, about the best an LZH
  /// container packs real pixels (60-byte matches of a few bits each), so that announced but
  /// missing pixels cost a stream no more than real ones of its size could.
  static constexpr Int64 kUnbackedBase = Int64(256) << 10;
  /// See kUnbackedBase.
  static constexpr Int64 kUnbackedPerByte = 64;

  /// The logical position in the stream.
  Int64 Position();
  /// Moves the logical position (the buffer is given back first).
  void SetPosition(Int64 Value);
  /// Gives bytes read ahead into the buffer back to the stream.
  void FlushBuffer();

  // --- components --------------------------------------------------------------------------

  /// Reads a whole root component stream (signature included). With Root null a component of
  /// the stored class is created without owner (the caller takes it); otherwise Root is read
  /// into. Runs fix-ups and Loaded of every component read. On failure everything created is
  /// freed and the exception propagates.
  TComponent* ReadRootComponent(TComponent* Root);
  /// Reads one component (prefix, class, name, properties, children); Component null creates
  /// one. Returns the component.
  TComponent* ReadComponent(TComponent* Component);
  /// Reads components up to the end of the list, each owned by AOwner and parented to AParent;
  /// Proc is called for each.
  void ReadComponents(TComponent* AOwner, TComponent* AParent,
                      const std::function<void(TComponent*)>& Proc);
  /// Reads one "name value" property of Instance (dotted names walk into sub-objects).
  void ReadProperty(TPersistent* Instance);
  /// Reads the value of a published property into Instance.
  void ReadPropValue(TPersistent* Instance, const TPropInfo* PropInfo);
  /// Reads a vaCollection value into Collection (cleared first).
  void ReadCollection(TCollection* Collection);
  /// Reads the properties and children of Instance up to the end of their lists
  /// (TComponent::ReadState calls it). The outermost call resolves the component references.
  void ReadData(TComponent* Instance);

  /// The owner of the components read.
  ///@{
  TComponent* Owner() const { return FOwner; }
  void SetOwner(TComponent* Value) { FOwner = Value; }
  ///@}
  /// The parent of the controls read.
  ///@{
  TComponent* Parent() const { return FParent; }
  void SetParent(TComponent* Value) { FParent = Value; }
  ///@}

  /// See TReaderError.
  TReaderError OnError;
  /// See TFindMethodEvent.
  TFindMethodEvent OnFindMethod;
  /// See TSetNameEvent.
  TSetNameEvent OnSetName;

private:
  /// Reads sizeof(T) bytes as a little-endian T.
  template <class T>
  T ReadLE();
  /// The 32-bit count and the UTF-16 units of a wide string whose tag has been read.
  std::u16string ReadWideBody();
  /// Starts a read of whole components: Root is the root, the lookup root and the owner, and
  /// nothing is left of an earlier read's loaded, created and fix-up lists.
  void BeginComponentRead(TComponent* Root);

  // A component reference read by name, assigned once the whole stream is read.
  struct TFixup {
    TPersistent* Instance;
    const TPropInfo* PropInfo;
    std::string Name;
    TComponent* LookupRoot;  // names inside an inlined frame are relative to the frame
    // The objects from the component being read down to Instance (sub-objects, collection
    // items). Later properties may free an item or a sub-object; the fix-up then finds the
    // chain broken and is dropped.
    std::vector<TPersistent*> Chain;
  };

  void Fill();
  Byte ReadByte();
  Byte PeekByte();
  void ReadLength(std::string& Out, Int64 Count);
  void SkipBytes(Int64 Count);
  void SkipSetBody();
  void SkipValue(int Depth);
  void ReadPropertyInner(TPersistent* Instance, const std::string& Path);
  [[noreturn]] void PropertyError(const std::string& Name);
  void ReadDataInner(TComponent* Instance);
  void DoFixups();
  TComponent* ResolveReference(const std::string& Name, TComponent* LookupRoot) const;
  static bool StillReachable(const std::vector<TPersistent*>& Chain);
  void FreeCreatedFrom(size_t Mark);
  void RunLoaded();

  TComponent* FOwner = nullptr;
  TComponent* FParent = nullptr;
  std::vector<TFixup> FFixups;
  std::vector<TPersistent*> FChain;  // the objects whose properties are being read, outermost first
  std::vector<TComponent*> FLoaded;   // components read, in reading order, awaiting Loaded
  std::vector<TComponent*> FCreated;  // components created by this reader, freed on failure
  // DefineProperty/DefineBinaryProperty match against the property being read.
  std::string FPropName;
  int FDataDepth = 0;  // nesting of ReadData; the outermost one runs the fix-ups
  int FDepth = 0;      // nesting of components and values, bounded against damaged input
  Int64 FUnbackedLeft = -1;  // see SpendUnbacked; -1 until first asked
};

/// Writes a component stream. Values go into the buffer; FlushBuffer (also run by the
/// destructor when no exception is in flight) writes it to the stream.
class TWriter : public TFiler {
public:
  /// A writer to Stream at its current position.
  TWriter(TStream& Stream, Integer BufSize = 4096);
  ~TWriter() noexcept(false) override;

  void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc WriteData,
                            bool HasData) override;

  // --- the value layer ---------------------------------------------------------------------

  /// Writes Count raw bytes.
  void Write(const void* Buffer, Int64 Count);
  /// Writes a tag.
  void WriteValue(TValueType Value);
  /// The smallest of vaInt8/16/32 (vaInt64 for the 64-bit overload when needed).
  void WriteInteger(Integer Value);
  /// The 64-bit overload.
  void WriteInteger(Int64 Value);
  /// As vaExtended.
  void WriteFloat(double Value);
  /// As vaSingle.
  void WriteSingle(float Value);
  /// As vaDouble.
  void WriteDouble(double Value);
  /// As vaDate.
  void WriteDate(double Value);
  /// A currency value given as its integer scaled by 10000.
  void WriteCurrency(Int64 Value);
  /// Bytes as vaString (up to 255) or vaLString.
  void WriteString(std::string_view Value);
  /// UTF-16 units as vaWString.
  void WriteWideString(std::u16string_view Value);
  /// UTF-8 bytes as vaUTF8String.
  void WriteUTF8String(std::string_view Value);
  /// vaIdent; "False", "True", "nil" and "Null" (any letter case) become their own tags.
  void WriteIdent(std::string_view Ident);
  /// vaFalse or vaTrue.
  void WriteBoolean(bool Value);
  /// A one-character string.
  void WriteChar(char Value);
  /// A vaSet of element names.
  void WriteSetNames(std::span<const std::string> Names);
  /// A vaBinary block.
  void WriteBinary(std::span<const Byte> Data);
  /// Writes vaList.
  void WriteListBegin() { WriteValue(vaList); }
  /// Writes vaNull (the end of a list).
  void WriteListEnd() { WriteValue(vaNull); }
  /// Writes "TPF0".
  void WriteSignature();
  /// Writes a prefix byte when Flags is not 0, and the child position when ffChildPos is set.
  void WritePrefix(TFilerFlags Flags, Integer AChildPos);
  /// An untagged short string; longer values raise EWriteError.
  void WriteStr(std::string_view Value);
  /// The class name that opens a component. A length byte of 0xF0 or more would read back as a
  /// prefix byte, so names of 240 characters or more raise EWriteError instead of writing a
  /// stream that cannot be read.
  void WriteClassName(std::string_view Value);

  /// The logical position: the stream's plus the bytes buffered.
  Int64 Position();
  /// Writes the buffer to the stream.
  void FlushBuffer();

  // --- components --------------------------------------------------------------------------

  /// Writes Root as a root component stream: signature, the root, its properties and children.
  void WriteRootComponent(TComponent* Root);
  /// Writes Root with its values compared against Ancestor's (nullptr: no ancestor).
  void WriteDescendent(TComponent* Root, TComponent* AAncestor);
  /// Writes one component: prefix, class and name, properties, children.
  void WriteComponent(TComponent* Component);
  /// Writes the stored published properties of Instance and then its defined properties.
  void WriteProperties(TPersistent* Instance);
  /// Writes the items of Collection as a vaCollection value.
  void WriteCollection(TCollection* Collection);
  /// Writes Instance's prefix, class and name, properties and children (TComponent::WriteState
  /// calls it).
  void WriteData(TComponent* Instance);
  /// The name under which a reference to Component is stored: its name when the lookup root
  /// owns it or is it, "Owner.Name" otherwise.
  std::string ReferenceName(TComponent* Component) const;

private:
  /// A value tag followed by the little-endian bytes of a fixed-size value.
  template <class T>
  void WriteTagged(TValueType Tag, T Value);
  /// Tag and a 32-bit length, for the values whose bytes follow; EWriteError "Stream write
  /// error" when Length does not fit.
  void WriteLengthTag(TValueType Tag, std::size_t Length);
  void WritePropName(const std::string& Name);
  void WriteProperty(TPersistent* Instance, const TPropInfo* PropInfo);
  bool CollectionsEqual(TCollection* A, TCollection* B);

  TComponent* FRootAncestor = nullptr;
  // While the children of a component are written: the ancestor's children, the next one of
  // them expected, and the position of the next child.
  std::vector<TComponent*>* FAncestorList = nullptr;
  size_t FAncestorPos = 0;
  Integer FChildPos = 0;
  std::string FPropPath;  // prefix of sub-object properties ("Font.")
  int FExceptions = 0;    // exceptions in flight at construction
  int FDepth = 0;
};

}  // namespace veneer
