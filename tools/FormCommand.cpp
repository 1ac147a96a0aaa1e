// veneer form: converts stored forms between the text form and the binary component stream
// (bare or resource-wrapped). The input format is detected from its first bytes.

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "tools/Commands.h"
#include "tools/StoredForm.h"

namespace veneer::tools {

namespace {

// Loads IN whole and checks that it holds a form in one of the known shapes.
void LoadForm(const std::string& path, TMemoryStream& input) {
  LoadInput(path, input);
  if (input.Size() == 0) throw EInvalidArgument(path + ": the file is empty");
  if (DetectFormFormat(input) == fsUnknown)
    throw EInvalidArgument(path +
                           ": not a stored form (expected a component stream starting with TPF0, "
                           "a resource-wrapped one, or the text form)");
}

// Runs a conversion, naming the input file in the error of a damaged form.
template <class F>
void Convert(const std::string& path, const TMemoryStream& input, F&& convert) {
  try {
    convert();
  } catch (const EStreamError& e) {
    throw EInvalidArgument(path + ": " + e.Message() + ReadFailureContext(input));
  } catch (const EParserError& e) {
    throw EInvalidArgument(path + ": " + e.Message());
  }
}

}  // namespace

int FormCommand(Args args, std::ostream& out, std::ostream& err) {
  const auto line = ToolCommandLine("form", "convert stored forms between text and binary");
  CLI::App& app = line->App();
  app.require_subcommand(1, 1);
  std::string in, outPath;
  bool lf = false, resource = false;
  CLI::App* text = AddToolSubcommand(*line, app, "form", "text", "a stored form as text");
  text->add_flag("--lf", lf, "end lines with LF instead of CR LF");
  text->add_option("IN", in, "the stored form")->required();
  text->add_option("OUT", outPath, "the text form to write (standard output without it)");
  CLI::App* binary = AddToolSubcommand(*line, app, "form", "binary", "a stored form as a component stream");
  binary->add_flag("--resource", resource, "wrapped as a resource");
  binary->add_option("IN", in, "the stored form")->required();
  binary->add_option("OUT", outPath, "the component stream to write")->required();
  return line->Run(args, out, err, [&] {
    TMemoryStream input;
    LoadForm(in, input);
    TMemoryStream converted;
    if (text->parsed())
      Convert(in, input, [&] { FormToText(input, converted, lf ? lbLF : lbCRLF); });
    else
      Convert(in, input, [&] { FormToBinary(input, converted, resource); });
    if (outPath.empty())
      out.write(reinterpret_cast<const char*>(converted.Memory()), std::streamsize(converted.Size()));
    else
      WriteOutput(outPath, out, [&](TStream& s) { converted.SaveToStream(s); });
    return 0;
  });
}

}  // namespace veneer::tools
