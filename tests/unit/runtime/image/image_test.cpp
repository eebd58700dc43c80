/*
 * Checks images from plain functions up to the commands a page calls. The first tests cover the
 * size limits, recognising a format by its first bytes and telling a whole file from a cut one.
 * The others run an ImageService, which turns raw pixels, encoded bytes or a path into a resource
 * id that later commands use to read the size or pixels. Those images are kept in the
 * ResourcesService table of the page's window, so the fixture adds both services. Decoding is left
 * to a fake platform, which records the bytes it receives and answers with whatever the test put
 * in decoded.
 */
#include "runtime/image.h"
#include "runtime/services/core/image/image_path.h"
#include "runtime/services/core/image/image_service.h"
#include "runtime/services/core/resources/resources_service.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace pavo::runtime::image {
namespace {

    // The rows also fix which check wins. An image of 0 x 0 with 0 bytes has a matching count but
    // is refused for its size, and 4097 x 4096 with 4 bytes is refused for the limit, not for the
    // count.
    TEST(RgbaImage, TheByteCountMustMatchTheSize)
    {
        struct Case {
            std::size_t bytes;
            std::uint64_t width;
            std::uint64_t height;
            char const* error; // null when the image is made
        };
        // The sides of the last row are 2^40 each. Their product, 2^80, wraps to 0 in 64 bits and
        // would pass a plain comparison with the limit, so the check must not rely on that
        // multiplication.
        Case const cases[] = {
            { 4, 1, 1, nullptr },
            { 24, 3, 2, nullptr },
            { 23, 3, 2, "an RGBA image of 3 x 2 needs 24 bytes, not 23" },
            { 25, 3, 2, "an RGBA image of 3 x 2 needs 24 bytes, not 25" },
            { 0, 0, 0, "an image needs a width and a height of at least 1, not 0 x 0" },
            { 0, 5, 0, "an image needs a width and a height of at least 1, not 5 x 0" },
            { 4, 4097, 4096, "an image of 4097 x 4096 pixels is larger than the limit of 16777216 pixels" },
            // Each side alone is in range of 64 bits; their product is not.
            { 4, 1ull << 40, 1ull << 40,
                "an image of 1099511627776 x 1099511627776 pixels is larger than the limit of 16777216 pixels" },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
            // The fill value 7 has no meaning, since only the number of bytes is checked.
            auto image = make_rgba_image(std::vector<std::uint8_t>(c.bytes, 7), c.width, c.height);
            if (c.error) {
                ASSERT_FALSE(image);
                EXPECT_EQ(image.error().message, c.error);
            } else {
                ASSERT_TRUE(image) << image.error().message;
                EXPECT_EQ(image->width, c.width);
                EXPECT_EQ(image->rgba.size(), c.bytes);
            }
        }
        // The limit is inclusive and counts pixels, not the length of a side: 4096 x 4096 is
        // exactly 16777216, and so is a single row of that width.
        EXPECT_TRUE(check_image_size(4096, 4096));
        EXPECT_TRUE(check_image_size(16777216, 1));
    }

    TEST(RgbaImage, FormatsAreKnownByTheirSignature)
    {
        using Bytes = std::vector<std::uint8_t>;
        // All eight bytes of the PNG signature are needed. The first four alone are not
        // recognised, as the cut one below shows.
        EXPECT_EQ(sniff_image_format(Bytes { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' }), ImageFormat::Png);
        EXPECT_EQ(sniff_image_format(Bytes { 0xff, 0xd8, 0xff, 0xe0 }), ImageFormat::Jpeg);
        // An icon directory starts with two zero bytes, then the type (1 for icons, 2 for cursors)
        // and the number of images, each as two bytes with the low one first.
        EXPECT_EQ(sniff_image_format(Bytes { 0, 0, 1, 0, 1, 0 }), ImageFormat::Ico);
        // A cursor file, an icon directory with no image, a cut signature.
        EXPECT_EQ(sniff_image_format(Bytes { 0, 0, 2, 0, 1, 0 }), std::nullopt);
        EXPECT_EQ(sniff_image_format(Bytes { 0, 0, 1, 0, 0, 0 }), std::nullopt);
        EXPECT_EQ(sniff_image_format(Bytes { 0x89, 'P', 'N', 'G' }), std::nullopt);
        EXPECT_EQ(sniff_image_format(Bytes {}), std::nullopt);
    }

    // Completeness is judged by how a file ends or by the ranges it declares, without decoding it.
    // The PNG here has a signature and an end chunk but no header or pixels, and still counts as
    // whole.
    TEST(RgbaImage, ACutFileIsNotWhole)
    {
        using Bytes = std::vector<std::uint8_t>;
        // The chunk that closes every PNG: a length of 0, the type IEND and its fixed checksum, 12
        // bytes in all. Losing even the last of them makes the file incomplete.
        Bytes const png_end { 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82 };
        Bytes png { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
        png.insert(png.end(), png_end.begin(), png_end.end());
        EXPECT_TRUE(image_is_complete(png, ImageFormat::Png));
        EXPECT_FALSE(image_is_complete(Bytes(png.begin(), png.end() - 1), ImageFormat::Png));
        EXPECT_TRUE(image_is_complete(Bytes { 0xff, 0xd8, 0xff, 0xd9 }, ImageFormat::Jpeg));
        // Bytes after the JPEG end marker ff d9 are tolerated, so the marker need not be the very
        // last thing in the file.
        EXPECT_TRUE(image_is_complete(Bytes { 0xff, 0xd8, 0xff, 0xd9, 0, 0 }, ImageFormat::Jpeg));
        EXPECT_FALSE(image_is_complete(Bytes { 0xff, 0xd8, 0xff, 0xe0, 0, 0x10 }, ImageFormat::Jpeg));
        // One 1-byte image at offset 22: the directory's 6 + 16 bytes, then it.
        Bytes ico { 0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 32, 0, 1, 0, 0, 0, 22, 0, 0, 0, 0x55 };
        // The image starts at offset 22 and is 1 byte long, so the file must have 23 bytes, which
        // it has. After pop_back only 22 remain and the declared range runs past the end.
        EXPECT_TRUE(image_is_complete(ico, ImageFormat::Ico));
        ico.pop_back();
        EXPECT_FALSE(image_is_complete(ico, ImageFormat::Ico));
        // The directory announces two images, which need 6 + 2 * 16 = 38 bytes for the entries
        // alone, but the file stops after the first 6.
        EXPECT_FALSE(image_is_complete(Bytes { 0, 0, 1, 0, 2, 0 }, ImageFormat::Ico));
    }

    class ImageCommands : public ::testing::Test {
    protected:
        ImageCommands()
        {
            app.add_window("main");
            // app takes ownership of both services. The plain pointers only borrow them, for calls
            // that need the concrete type, and are usable as long as app lives.
            resources = &app.add_service(std::make_unique<resources::ResourcesService>());
            images = &app.add_service(std::make_unique<ImageService>());
        }

        // Sends a command to the image service on behalf of a page. For a command whose work runs
        // on a worker the reply is the finished one, so from_bytes yields a resource id here just
        // as new does.
        bridge::Reply run(std::string_view command, nlohmann::json payload)
        {
            return test::run_command(*images, app, command, std::move(payload));
        }

        test::FakeApp app;
        resources::ResourcesService* resources = nullptr;
        ImageService* images = nullptr;
    };

    TEST_F(ImageCommands, AnImageKeepsItsPixelsAndSize)
    {
        auto rid = run("new", { { "rgba", { 1, 2, 3, 4, 5, 6, 7, 8 } }, { "width", 2 }, { "height", 1 } });
        ASSERT_TRUE(rid) << rid.error().message;
        auto size = run("size", { { "rid", *rid } });
        ASSERT_TRUE(size);
        EXPECT_EQ(*size, (nlohmann::json { { "width", 2 }, { "height", 1 } }));
        auto pixels = run("rgba", { { "rid", *rid } });
        ASSERT_TRUE(pixels);
        // Pixels come back as binary and not as a JSON array of numbers. This is asserted first
        // because get_binary throws on any other kind of value.
        ASSERT_TRUE(pixels->is_binary());
        EXPECT_EQ(
            std::vector<std::uint8_t>(pixels->get_binary()), (std::vector<std::uint8_t> { 1, 2, 3, 4, 5, 6, 7, 8 }));
    }

    TEST_F(ImageCommands, BadInputIsRefusedWithItsReason)
    {
        struct Case {
            char const* command;
            nlohmann::json payload;
            char const* error;
        };
        // No image is made in this test, so the id 99 cannot exist. In the last row the explicit
        // length keeps the NUL at index 4 in the string. Without it the path would end at /tmp,
        // and the test would not reach the refusal of an embedded NUL.
        Case const cases[] = {
            { "new", { { "rgba", { 1, 2, 3 } }, { "width", 1 }, { "height", 1 } },
                "an RGBA image of 1 x 1 needs 4 bytes, not 3" },
            { "new", { { "rgba", { 1, 2, 300, 4 } }, { "width", 1 }, { "height", 1 } },
                "invalid args `rgba` for command `new`: expected an array of bytes, found the integer 300 at index 2" },
            { "new", { { "rgba", "pixels" }, { "width", 1 }, { "height", 1 } },
                "invalid args `rgba` for command `new`: expected an array of bytes, found a string" },
            { "new", { { "rgba", { 1, 2, 3, 4 } }, { "height", 1 } }, "command new missing required key width" },
            { "size", { { "rid", 99 } },
                "resource 99 does not exist: it was closed, or the page that made it has gone" },
            { "from_path", { { "path", "relative.png" } }, "the image path relative.png is not absolute" },
            { "from_path", { { "path", std::string("/tmp\0/x.png", 10) } }, "Invalid argument" },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.payload.dump());
            auto reply = run(c.command, c.payload);
            ASSERT_FALSE(reply);
            EXPECT_EQ(reply.error().message, c.error);
        }
    }

    // A page reads only what the user handed over (a dropped file, a file in
    // a dropped folder) and the application's own resources; every other
    // path, there or not, gets the same text.
    TEST_F(ImageCommands, FromPathReadsOnlyWhatTheUserHandedOver)
    {
        test::TempDir dir;
        // The name pictures-more begins with pictures, which catches a check that compares paths
        // as text instead of folder by folder.
        for (auto const* folder : { "dropped", "pictures", "pictures-more", "resources" })
            std::filesystem::create_directory(dir.path() / folder);
        for (auto const* file : { "dropped/a.png", "dropped/b.png", "pictures/private.png", "pictures-more/x.png", "resources/icon.png" })
            test::write_file(dir.path() / file, std::string("png of ") + file);
        // The link sits beside the handed file but leads to one that has not been handed over, so
        // its place and its destination can be told apart.
        std::filesystem::create_symlink(dir.path() / "pictures" / "private.png", dir.path() / "dropped" / "link.png");
        // Only this one file is handed over, not the folder around it, which is why b.png next to
        // it stays refused.
        app.handed_files().add(dir.path() / "dropped" / "a.png");
        app.fake_platform.folders[Folder::Resource] = dir.path() / "resources";

        auto const read = [&](std::filesystem::path const& path) { return run("from_path", { { "path", path } }); };
        // The same file is reached directly and through a path with .. in it, so paths are
        // compared after they are resolved. The icon was never handed over and is allowed because
        // it is in the resource folder.
        for (auto const& allowed : { dir.path() / "dropped" / "a.png",
                 dir.path() / "pictures" / ".." / "dropped" / "a.png", dir.path() / "resources" / "icon.png" }) {
            SCOPED_TRACE(allowed);
            auto rid = read(allowed);
            ASSERT_TRUE(rid) << rid.error().message;
            // The last bytes given to the decoder begin with the 7 characters that each test file
            // starts with, which shows that the file's content was read and passed on.
            auto const& bytes = app.fake_platform.decoding.back();
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()).substr(0, 7), "png of ");
        }
        // The missing files get the same answer as the existing ones, so a page cannot use the
        // command to find out which files are there.
        for (auto const& refused : { dir.path() / "dropped" / "b.png", dir.path() / "pictures" / "private.png",
                 dir.path() / "dropped" / "link.png", dir.path() / "dropped" / "missing.png",
                 std::filesystem::path("/etc/shadow"), std::filesystem::path("/no/such/file.png") }) {
            SCOPED_TRACE(refused);
            auto reply = read(refused);
            ASSERT_FALSE(reply);
            EXPECT_EQ(reply.error().message, not_handed_over(refused.string()));
        }

        // Handing over a folder takes effect on the next call: two paths refused above are now
        // readable. The link is among them although its own folder was never added, because what
        // it leads to is what counts.
        app.handed_files().add(dir.path() / "pictures");
        EXPECT_TRUE(read(dir.path() / "pictures" / "private.png")) << "a dropped folder hands over what it holds";
        EXPECT_TRUE(read(dir.path() / "dropped" / "link.png")) << "a link to a handed file is that file";
        EXPECT_FALSE(read(dir.path() / "pictures-more" / "x.png")) << "a folder holds only what is under it";
    }

    // The decode runs on a worker; its result is kept on the main thread only
    // for the document that asked, and counts against the page's budget.
    TEST_F(ImageCommands, ADecodedImageIsKeptOnlyForThePageThatAskedWithinItsBudget)
    {
        // The row is looked up by name to call its two halves, run and finish, by hand. Only so
        // can the page change between them.
        auto const& row = *std::ranges::find(images->commands(), "from_bytes", &bridge::Command::name);
        ASSERT_EQ(row.runs_on, bridge::RunsOn::Worker);
        app.fake_platform.decoded = RgbaImage { 2, 2, std::vector<std::uint8_t>(16, 7) };

        auto& main = *app.windows.at("main");
        // The request remembers the document shown when the page asked. finish can later compare
        // it with what the window shows by then.
        bridge::Request const request {
            .command = "plugin:image|from_bytes",
            .callback = 1,
            .error = 2,
            .payload = nlohmann::json { { "bytes", { 1 } } },
            .invoke_key = {},
            .origin = web::Url::parse("http://localhost:3000/").value(),
            .window_label = "main",
            .webview_label = "main",
            .headers = {},
            .document = main.current_document(),
        };
        // The worker half gets no window (nullptr), as windows belong to the main thread. It only
        // decodes and hands its result on.
        auto decoded = row.run(*images, bridge::Call(app, request, row.name, nullptr));
        ASSERT_TRUE(decoded) << decoded.error().message;
        // The window moves to another document while the image is decoded but not yet kept, so
        // finish has to refuse the result and leave the page's table empty.
        static_cast<test::FakeWindow&>(main).document += 1;
        auto kept = row.finish(*images, bridge::Call(app, request, row.name, &main), std::move(*decoded));
        ASSERT_FALSE(kept);
        EXPECT_EQ(kept.error().message, "the page that asked for the image has gone");
        EXPECT_EQ(resources->table("main").size(), 0u);

        auto rid = run("from_bytes", { { "bytes", { 1 } } });
        ASSERT_TRUE(rid) << rid.error().message;
        // The budget is counted in pixels, not bytes: a 2 x 2 image adds 4, although it holds 16
        // bytes.
        EXPECT_EQ(resources->table("main").pixels(), 4u);
        EXPECT_EQ(std::vector<std::uint8_t>(run("rgba", { { "rid", *rid } })->get_binary()),
            std::vector<std::uint8_t>(16, 7));
    }

    TEST_F(ImageCommands, EncodedBytesGoToThePlatformDecoder)
    {
        app.fake_platform.decoded = RgbaImage { 3, 1, std::vector<std::uint8_t>(12, 9) };
        auto rid = run("from_bytes", { { "bytes", { 1, 2, 3 } } });
        ASSERT_TRUE(rid) << rid.error().message;
        // The bytes reach the platform unchanged and without a format check by the service, since
        // 1, 2, 3 is no image file. The size read back is that of the decoded image.
        EXPECT_EQ(app.fake_platform.decoding.back(), (std::vector<std::uint8_t> { 1, 2, 3 }));
        EXPECT_EQ(*run("size", { { "rid", *rid } }), (nlohmann::json { { "width", 3 }, { "height", 1 } }));

        // A refusal by the decoder is passed to the page word for word.
        app.fake_platform.decoded = fail("the bytes are not a PNG, JPEG or ICO image");
        auto refused = run("from_bytes", { { "bytes", { 1 } } });
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, "the bytes are not a PNG, JPEG or ICO image");
    }

} // namespace
} // namespace pavo::runtime::image
