# Two entry points: `make run` and `make test`. Everything else is CMake.
# One compile of a test under the sanitizers peaks near 0.75 GB: allow 1.5 GB of free memory a job.
FREE_JOBS  := $(shell n=$$(nproc); m=$$(awk '/MemAvailable/ {print int($$2 / 1572864)}' /proc/meminfo); \
                [ "$$m" -ge 1 ] || m=1; [ "$$m" -lt "$$n" ] && n=$$m; echo $$n)
JOBS       ?= $(FREE_JOBS)
# A link of a test under the sanitizers peaks near 6.3 GB (app_tests): the links get a pool of
# 6.5 GB a job (the last links of a build otherwise run all at once and the kernel kills one).
LINK_JOBS  ?= $(shell m=$$(awk '/MemAvailable/ {print int($$2 / 6815744)}' /proc/meminfo); \
                [ "$$m" -ge 1 ] || m=1; echo $$m)
WERROR     ?= OFF
RELEASE    := build/release
SANITIZE   := build/sanitize

.PHONY: run test deps build-release build-tests bench fake-device fuzz clean

deps:
	@scripts/install-deps

build-release: deps
	@cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DNAS_WERROR=$(WERROR) >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS) --target TarveloObrix App

run: build-release
	@$(RELEASE)/host/TarveloObrix

build-tests: deps
	@cmake -S . -B $(SANITIZE) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNAS_SANITIZE=ON -DNAS_WERROR=$(WERROR) \
	  -DCMAKE_JOB_POOLS=link=$(LINK_JOBS) -DCMAKE_JOB_POOL_LINK=link >/dev/null
	@cmake --build $(SANITIZE) -j $(JOBS)

# Programs the tests start (the fake device, the host) get the leak checker's option of tests/support/test_main.cpp.
test: build-tests
	@cd $(SANITIZE) && QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=intercept_tls_get_addr=0 ctest --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DNAS_WERROR=$(WERROR) >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)
	@for b in $(RELEASE)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# The fake device on 127.0.0.1 serving FOLDER (default: your home), for trying the client by hand;
# CLOUD=1 makes it play the maker's cloud as well, over TLS with a throw-away authority;
# USB="LABEL=FOLDER" shows a folder as a USB disk.
# BIG=N adds a top-level "Big folder" of N made-up entries (no files made).
# MODEL="Dravik 1 PRO" sets the model the device reports (its settings pages differ by model).
# PHOTOS=N answers the photo timeline with N made-up photos (default: the pictures of FOLDER/Photos).
# SAMPLES=1 serves the players' sample media instead (made with ffmpeg into $(RELEASE)/media_samples).
# CHAT=N starts the chat assistant with N messages of every kind (their files go into FOLDER/ZUVevo).
# PUSH=1 runs the cloud's push channel without CLOUD (it prints the settings the client needs).
FOLDER ?= $(HOME)
PORT   ?= 8080
CLOUD  ?=
USB    ?=
SAMPLES ?=
CHAT ?=
PUSH ?=
SEED_BIN ?=
PHOTOS ?=
# MEDIA=N: the media library's generated films and series (0 for none).
MEDIA  ?= 300
SAMPLE_FOLDER := $(RELEASE)/media_samples
fake-device: deps
	@cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DNAS_WERROR=$(WERROR) >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS) --target fake_device
	$(if $(SAMPLES),@cmake -DOUT=$(CURDIR)/$(SAMPLE_FOLDER) -DFFMPEG=ffmpeg -P tests/support/media/make_test_media.cmake)
	@$(RELEASE)/tests/support/fake_device/fake_device "$(if $(SAMPLES),$(SAMPLE_FOLDER),$(FOLDER))" --port $(PORT) \
	  $(if $(CLOUD),--tls $(RELEASE)/fake-cloud-ca.pem --cloud) \
	  $(if $(DISCOVERY),--discovery-port $(DISCOVERY)) \
	  $(if $(USB),--usb "$(USB)") \
	  $(if $(HLS),--hls-folder $(HLS)) \
	  $(if $(BIG),--big-folder $(BIG)) \
	  $(if $(MODEL),--model "$(MODEL)") \
	  $(if $(SEED_BIN),--seed-bin $(SEED_BIN)) \
	  $(if $(PHOTOS),--photo-index $(PHOTOS)) \
	  $(if $(SAMPLES),--player-samples) \
	  $(if $(CHAT),--chat $(CHAT)) \
	  $(if $(PUSH),--push-channel $(RELEASE)/fake-push-ca.pem) \
	  --media $(MEDIA)

# The libFuzzer harnesses of fuzz/, built with clang, each run for FUZZ_SECONDS on a copy of its
# seed corpus (fuzz/corpus/<name>); a crash stops with the input that caused it.
FUZZ       := build/fuzz
FUZZ_SECONDS ?= 15
FUZZ_HARNESSES := envelope redaction set_cookie path_guard discovery exif upload_lines photo_index
fuzz: deps
	@CXX=clang++ cmake -S fuzz -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS)
	@for name in $(FUZZ_HARNESSES); do \
	  h=$(FUZZ)/fuzz_$$name; corpus=$(FUZZ)/corpus/$$name; mkdir -p $$corpus $(FUZZ)/crashes; \
	  cp -n fuzz/corpus/$$name/* $$corpus/ 2>/dev/null || true; \
	  echo "== fuzz_$$name: $(FUZZ_SECONDS) s"; \
	  $$h -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -artifact_prefix=$(FUZZ)/crashes/$$name- $$corpus \
	    2>$(FUZZ)/$$name.log || { tail -40 $(FUZZ)/$$name.log; exit 1; }; \
	  grep -E '^stat::number_of_executed_units' $(FUZZ)/$$name.log; \
	done

clean:
	@rm -rf build

# Screenshots of every route, side entry and pop-up in both languages at the window's minimum
# size and at 1920x1080, under Xvfb at 1x and 2x scale, into build/screens/1x and build/screens/2x.
.PHONY: screens
SCREENS    := build/screens
screens: deps
	@cmake -S . -B $(SANITIZE) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNAS_SANITIZE=ON -DNAS_WERROR=$(WERROR) \
	  -DCMAKE_JOB_POOLS=link=$(LINK_JOBS) -DCMAKE_JOB_POOL_LINK=link >/dev/null
	@cmake --build $(SANITIZE) -j $(JOBS) --target app_screen_tour_test
	@for scale in 1 2; do \
	  NAS_SHOT_DIR=$(CURDIR)/$(SCREENS)/$${scale}x QT_SCALE_FACTOR=$$scale QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
	    xvfb-run -a -s "-screen 0 3840x2160x24" $(SANITIZE)/tests/app_screen_tour_test || exit 1; \
	done
