/*
 * Tests how the GTK shell answers its pages: which URIs are its own, which stored file a URI
 * names, and what bytes, content type and status come back. The asset tests build a small
 * in-memory table of brotli-packed files and ask it through serve_asset or answer_scheme_request;
 * some then spoil a recorded size to reach the failure path. The remaining tests cover the file
 * dialogs' name helpers and the token that a bridge message must carry before it counts as a call.
 */
#include <gtest/gtest.h>

#include <brotli/encode.h>

#include <string>
#include <vector>

#include "platform/gtk/asset_server.h"
#include "platform/gtk/bridge_script.h"
#include "platform/gtk/gtk_dialogs.h"

namespace girandel::platform::gtk {
namespace {

std::string brotli(const std::string& text) {
  // `size` goes in as the room available and comes back as the length written, which is why the
  // string is cut to it afterwards.
  size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
  std::string out(size, '\0');
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const uint8_t*>(text.data()), &size,
                        reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

using Files = std::vector<std::pair<std::string, std::string>>;

// A tiny table as the generator writes it: sorted by path, compressed bytes.
struct Table {
  // The entries hold raw pointers into `paths` and `packed`, and `table` points into `entries`.
  // These vectors must not grow after construction, and a copied Table would still point into the
  // first one.
  std::vector<std::string> paths;
  std::vector<std::string> packed;
  std::vector<AssetEntry> entries;
  AssetTable table{};
  explicit Table(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [path, bytes] : files) {
      paths.push_back(path);
      packed.push_back(brotli(bytes));
    }
    // A second loop, because the pointers may be taken only when both vectors have stopped
    // growing: a reallocation moves the strings, and a short string keeps its characters inside
    // the object itself. The order given is kept, so callers must list their files sorted by path.
    for (size_t i = 0; i < paths.size(); ++i) {
      entries.push_back({paths[i].c_str(),
                         reinterpret_cast<const unsigned char*>(packed[i].data()),
                         packed[i].size(), files[i].second.size()});
    }
    table = {entries.data(), entries.size()};
  }
};

TEST(AppUris, OnlyTheProgramsOwnOriginCountsAsAnAppPage) {
  EXPECT_TRUE(is_app_uri("girandel://localhost/index.html"));
  EXPECT_TRUE(is_app_uri("girandel://localhost/"));
  // "localhost.evil" begins with the right host, so a plain prefix comparison without the closing
  // slash would let it through. The others differ in host, scheme or the double slash.
  for (const char* uri : {"girandel://localhost.evil/x", "girandel://other/index.html",
                          "https://localhost/index.html", "girandel:/localhost/index.html",
                          "about:blank", "file:///etc/passwd", ""}) {
    EXPECT_FALSE(is_app_uri(uri)) << uri;
  }
}

TEST(AppUris, RequestPathsArePercentDecodedWithoutQueryOrFragment) {
  // The root stands for /index.html. The escapes %C3%A1 become the two UTF-8 bytes of one letter,
  // while an escape cut short (%2) or without hex digits (%zz) gives no path at all, as does a
  // foreign origin.
  struct Case {
    const char* uri;
    std::optional<std::string> path;
  } cases[] = {
      {"girandel://localhost/", "/index.html"},
      {"girandel://localhost/index.html#popup=about", "/index.html"},
      {"girandel://localhost/logo.png?v=2", "/logo.png"},
      {"girandel://localhost/assets/Girandel%20Guia%20do%20usu%C3%A1rio-X.pdf",
       "/assets/Girandel Guia do usu\xC3\xA1rio-X.pdf"},
      {"girandel://localhost/assets/Girandel%20User's%20Guide.pdf",
       "/assets/Girandel User's Guide.pdf"},
      {"girandel://localhost/bad%2", std::nullopt},
      {"girandel://localhost/bad%zz", std::nullopt},
      {"https://example.com/index.html", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(asset_path_for_uri(c.uri), c.path) << c.uri;
}

TEST(AssetServing, ServesTheDecompressedBytesWithTheFilesContentType) {
  // The long run of one letter packs into far fewer bytes than it unpacks to, so serving the
  // packed bytes or their length would show.
  const std::string script = "export const a = 1;\n" + std::string(5000, 'x');
  Table table(Files{{"/assets/index-a1.js", script},
               {"/assets/x.CSS", "body{}"},
               {"/empty.txt", ""},
               {"/index.html", "<!doctype html>"},
               {"/logo.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10)}});
  struct Case {
    const char* path;
    const char* type;
  } cases[] = {{"/assets/index-a1.js", "text/javascript"},
               {"/assets/x.CSS", "text/css"},
               {"/empty.txt", "text/plain"},
               {"/index.html", "text/html"},
               {"/logo.png", "image/png"}};
  // The upper-case .CSS entry shows that the extension's case does not matter, and the empty file
  // that zero bytes are a valid answer.
  for (const Case& c : cases) {
    auto served = serve_asset(table.table, c.path);
    ASSERT_TRUE(served.ok()) << c.path;
    EXPECT_EQ(served->content_type, c.type) << c.path;
  }
  EXPECT_EQ(serve_asset(table.table, "/assets/index-a1.js")->bytes, script);
  // The content was built with an explicit length because it ends in two NUL bytes; treated as a C
  // string it would stop at 8.
  EXPECT_EQ(serve_asset(table.table, "/logo.png")->bytes.size(), 10u);
  EXPECT_FALSE(serve_asset(table.table, "/missing.html").ok());
  // A path that is merely the beginning of a stored one must not match.
  EXPECT_FALSE(serve_asset(table.table, "/index.htm").ok());
}

TEST(AssetServing, CorruptStoredBytesAreRefusedNotServedShort) {
  Table table(Files{{"/index.html", "<!doctype html><title>x</title>"}});
  // The file has 31 bytes and the entry now claims 32. The change reaches serve_asset because
  // `table` points at this same array.
  table.entries[0].size += 1;  // the recorded size no longer matches what decompresses
  EXPECT_FALSE(serve_asset(table.table, "/index.html").ok());
}

TEST(ContentTypes, KnownKindsByExtensionOthersAsBytes) {
  EXPECT_EQ(content_type_for("/a/b.svg"), "image/svg+xml");
  EXPECT_EQ(content_type_for("/favicon.ico"), "image/x-icon");
  EXPECT_EQ(content_type_for("/assets/guide.PDF"), "application/pdf");
  EXPECT_EQ(content_type_for("/noext"), "application/octet-stream");
  // Only a dot in the last path segment starts an extension, and a dot that begins the name does
  // not, so neither this path nor the next has one.
  EXPECT_EQ(content_type_for("/dir.js/file"), "application/octet-stream");
  EXPECT_EQ(content_type_for("/.hidden"), "application/octet-stream");
}

TEST(FileDialogHelpers, PatternsIgnoreCaseAndTypedNamesGetTheFiltersExtension) {
  EXPECT_EQ(case_blind_pattern("girx"), "*.[gG][iI][rR][xX]");
  EXPECT_EQ(case_blind_pattern("3mf"), "*.3[mM][fF]");
  // The filter's first extension is the one added, here zip, but a typed name ending in any of its
  // extensions stays as it is.
  const FileFilter stl{"STL", {"zip", "stl"}};
  EXPECT_EQ(with_default_extension("/home/u/part", &stl), "/home/u/part.zip");
  EXPECT_EQ(with_default_extension("/home/u/part.stl", &stl), "/home/u/part.stl");
  // The dot in the folder's name must not pass for an extension, nor must the leading dot of the
  // next name.
  EXPECT_EQ(with_default_extension("/home/u.d/part", &stl), "/home/u.d/part.zip");
  EXPECT_EQ(with_default_extension("/home/u/.part", &stl), "/home/u/.part.zip");
  EXPECT_EQ(with_default_extension("/home/u/part", nullptr), "/home/u/part");
}

TEST(SchemeAnswers, UnknownPathsGetAPlainNotFoundOfOursWithNothingOfTheRequestInIt) {
  Table t({{"/bad.js", ""}, {"/index.html", "<p>ok</p>"}});
  // The path is found but its content unpacks to 0 bytes instead of 10, so the answer is 500 and
  // not 404.
  t.entries[0].size = 10;  // stored bytes that do not decompress to the recorded size
  struct Case {
    std::string uri;
    int status;
    std::string content_type;
    std::string bytes;
  };
  // Percent-decoded, this path holds an img tag with a script handler. Comparing the whole body
  // with the fixed text proves that none of it is echoed.
  const std::string hostile =
      "girandel://localhost/x%3Cimg%20src=y%20onerror=%22__GIRANDEL_SHELL__.invoke(1)%22%3E";
  for (const Case& c : {
           Case{"girandel://localhost/", 200, "text/html; charset=utf-8", "<p>ok</p>"},
           Case{hostile, 404, "text/plain; charset=utf-8", "Not Found\n"},
           Case{"girandel://localhost/x<img src=y onerror=alert(1)>", 404,
                "text/plain; charset=utf-8", "Not Found\n"},
           Case{"girandel://localhost/%zz", 404, "text/plain; charset=utf-8", "Not Found\n"},
           Case{"girandel://elsewhere/index.html", 404, "text/plain; charset=utf-8",
                "Not Found\n"},
           Case{"girandel://localhost/bad.js", 500, "text/plain; charset=utf-8",
                "Internal Server Error\n"},
       }) {
    const SchemeAnswer answer = answer_scheme_request(t.table, c.uri);
    EXPECT_EQ(answer.status, c.status) << c.uri;
    // The text answers carry a charset here, whereas serve_asset gives the bare type such as
    // text/html.
    EXPECT_EQ(answer.content_type, c.content_type) << c.uri;
    EXPECT_EQ(answer.bytes, c.bytes) << c.uri;
  }
}

TEST(BridgeMessages, OnlyMessagesCarryingTheWindowsTokenAreCalls) {
  const std::string token = new_bridge_token();
  ASSERT_EQ(token.size(), 32u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Each call must make a new token, or one window's token would open another's bridge.
  EXPECT_NE(new_bridge_token(), token);
  // The script holds the token as a JSON string and nothing of it is reachable as a property.
  const std::string script = bridge_init_script(token);
  EXPECT_NE(script.find("const token = \"" + token + "\";"), std::string::npos);

  // A message is three lines: the token, the command's name as a JSON string, and the arguments,
  // which come back as unparsed JSON text.
  const std::string text = token + "\n\"save_text_file_to_path\"\n{\"a\":1}";
  const auto call = parse_bridge_message(text, token);
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(call->name, "save_text_file_to_path");
  EXPECT_EQ(call->args_json, "{\"a\":1}");
  struct Case {
    std::string text;
    std::string error;
  };
  const std::string refused = "Commands are answered only for the program's own pages";
  // A wrong token gets the same refusal whether or not the rest is well formed; only a message
  // with the right token learns that it is malformed. The last two cases lack the arguments line
  // and the quotes around the name.
  for (const Case& c : {
           // What a frame without the bridge can post through the raw handler.
           Case{"\"save_text_file_to_path\"\n{\"path\":\"x\"}", refused},
           // One digit off the real token (a token may itself start with 0).
           Case{std::string(token[0] == '0' ? "1" : "0") + token.substr(1) + "\n\"quit_app\"\n{}", refused},
           Case{token + "x\n\"quit_app\"\n{}", refused},
           Case{"\n\"quit_app\"\n{}", refused},
           Case{"", refused},
           Case{token + "\n\"quit_app\"", "Malformed command message"},
           Case{token + "\nquit_app\n{}", "Malformed command message"},
       }) {
    const auto message = parse_bridge_message(c.text, token);
    ASSERT_FALSE(message) << c.text;
    EXPECT_EQ(message.error(), c.error) << c.text;
  }
  // The message's empty first line equals the empty token, yet an empty token must never open the
  // bridge.
  EXPECT_FALSE(parse_bridge_message("\n\"quit_app\"\n{}", ""));
}

}  // namespace
}  // namespace girandel::platform::gtk
