# Makes the media of the player tests with ffmpeg, into OUT (a folder of the build tree):
#   cmake -DOUT=<folder> -DFFMPEG=<ffmpeg> -P make_test_media.cmake
# Files that exist are kept, so a second run does nothing. Every file is small: 320x240 test
# pictures with a sine tone.
#
#   sample.mp4             8 s H.264/AAC, a key frame every second, index at the front
#   tracks.mkv             8 s, two audio tracks (eng 440 Hz, jpn 880 Hz) and an SRT track
#   sample.mov             4 s H.264/AAC in QuickTime
#   live.jpg, live.jpg.livp.mov   a still picture and its 2 s live clip
#   hls/index.m3u8         4 s in two-second segments
#   hls_file/index.m3u8    a list whose one segment is a file:// address of hls_file/canary.ts
#   subs.srt, subs.vtt, subs.ass   two cues (the players offer no .ass file)
#   truncated.mp4          the first half of an MP4 whose index is at its end
#   empty.mp4              0 bytes
#   html.mp4               a web page
#   binary.srt             4 KiB of an MP4
#   stall.mp4, a#b.mp4, a?b&c.mp4, 100%.mp4, 中文视频.mp4   copies of sample.mp4
#   music/tone_a.mp3 .. tone_c.mp3   1, 1.5 and 2 s tones (440, 660, 880 Hz) with titles
#   music/long_tone.mp3    60 s at 8 kbit/s
#   music/png.mp3          a PNG picture; music/truncated.mp3 the first 600 bytes of tone_c;
#   music/empty.mp3        0 bytes; music/a#b?c&d%.mp3, music/שלום עולם.mp3   copies of tone_a
#   voice/voice_8s.mp3     7.9 s of speech-band tone; voice/voice_1s.mp3 0.4 s
cmake_minimum_required(VERSION 3.25)
if(NOT OUT OR NOT FFMPEG)
  message(FATAL_ERROR "make_test_media: OUT and FFMPEG are needed")
endif()
file(MAKE_DIRECTORY ${OUT} ${OUT}/hls ${OUT}/hls_file ${OUT}/music ${OUT}/voice)

function(ffmpeg target)
  if(EXISTS ${OUT}/${target})
    return()
  endif()
  execute_process(COMMAND ${FFMPEG} -nostdin -y -v error ${ARGN}
    WORKING_DIRECTORY ${OUT} RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT EXISTS ${OUT}/${target})
    file(REMOVE ${OUT}/${target})
    message(FATAL_ERROR "make_test_media: ${target}: ${errors}")
  endif()
endfunction()
function(write target text)
  if(NOT EXISTS ${OUT}/${target})
    file(WRITE ${OUT}/${target}.part "${text}")
    file(RENAME ${OUT}/${target}.part ${OUT}/${target})
  endif()
endfunction()
function(copy source target)
  if(NOT EXISTS ${OUT}/${target})
    file(COPY_FILE ${OUT}/${source} ${OUT}/${target})
  endif()
endfunction()

set(video -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 25)
write(subs.srt "1\n00:00:00,500 --> 00:00:03,000\nFirst line\n\n2\n00:00:03,500 --> 00:00:06,000\nSecond line\n")
write(subs.ass "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontname, Fontsize\nStyle: Default,Sans,20\n\n[Events]\nFormat: Layer, Start, End, Style, Text\nDialogue: 0,0:00:00.50,0:00:03.00,Default,First line\nDialogue: 0,0:00:03.50,0:00:06.00,Default,Second line\n")
write(subs.vtt "WEBVTT\n\n00:00:00.500 --> 00:00:03.000\nFirst line\n\n00:00:03.500 --> 00:00:06.000\nSecond line\n")

ffmpeg(sample.mp4 -f lavfi -i testsrc=duration=8:size=320x240:rate=25 -f lavfi -i sine=frequency=440:duration=8
  ${video} -c:a aac -shortest -movflags +faststart sample.mp4)
ffmpeg(tracks.mkv -f lavfi -i testsrc=duration=8:size=320x240:rate=25 -f lavfi -i sine=frequency=440:duration=8
  -f lavfi -i sine=frequency=880:duration=8 -i subs.srt
  -map 0:v -map 1:a -map 2:a -map 3:s ${video} -c:a aac -c:s srt
  -metadata:s:a:0 language=eng -metadata:s:a:0 title=English -metadata:s:a:1 language=jpn -metadata:s:a:1 title=Japanese
  -metadata:s:s:0 language=eng tracks.mkv)
ffmpeg(sample.mov -f lavfi -i testsrc=duration=4:size=320x240:rate=25 -f lavfi -i sine=frequency=440:duration=4
  ${video} -c:a aac -shortest -f mov sample.mov)
ffmpeg(live.jpg -f lavfi -i testsrc=size=320x240:rate=1 -frames:v 1 live.jpg)
ffmpeg(live.jpg.livp.mov -f lavfi -i testsrc=duration=2:size=320x240:rate=25 -f lavfi -i sine=frequency=660:duration=2
  ${video} -c:a aac -shortest -f mov live.jpg.livp.mov)
ffmpeg(hls/index.m3u8 -f lavfi -i testsrc=duration=4:size=320x240:rate=25 -f lavfi -i sine=frequency=440:duration=4
  ${video} -c:a aac -shortest -f hls -hls_time 2 -hls_playlist_type vod
  -hls_segment_filename hls/segment%d.ts hls/index.m3u8)
copy(hls/segment0.ts hls_file/canary.ts)
write(hls_file/index.m3u8 "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXTINF:2.0,\nfile://${OUT}/hls_file/canary.ts\n#EXT-X-ENDLIST\n")

# An MP4 whose index (moov) comes last, cut in half: its index is gone.
if(NOT EXISTS ${OUT}/truncated.mp4)
  ffmpeg(whole_tail_index.mp4 -f lavfi -i testsrc=duration=4:size=320x240:rate=25 ${video} whole_tail_index.mp4)
  file(SIZE ${OUT}/whole_tail_index.mp4 size)
  math(EXPR half "${size} / 2")
  file(COPY_FILE ${OUT}/whole_tail_index.mp4 ${OUT}/truncated.mp4.part)
  execute_process(COMMAND truncate -s ${half} ${OUT}/truncated.mp4.part RESULT_VARIABLE cut)
  if(NOT cut EQUAL 0)
    message(FATAL_ERROR "make_test_media: truncate failed")
  endif()
  file(RENAME ${OUT}/truncated.mp4.part ${OUT}/truncated.mp4)
  file(REMOVE ${OUT}/whole_tail_index.mp4)
endif()
if(NOT EXISTS ${OUT}/empty.mp4)
  file(TOUCH ${OUT}/empty.mp4)
endif()
write(html.mp4 "<!DOCTYPE html>\n<html><head><title>Sign in</title></head><body><p>Please sign in to continue.</p></body></html>\n")
if(NOT EXISTS ${OUT}/binary.srt)
  execute_process(COMMAND head -c 4096 ${OUT}/sample.mp4 OUTPUT_FILE ${OUT}/binary.srt.part RESULT_VARIABLE cut)
  if(NOT cut EQUAL 0)
    message(FATAL_ERROR "make_test_media: binary.srt failed")
  endif()
  file(RENAME ${OUT}/binary.srt.part ${OUT}/binary.srt)
endif()
foreach(name stall.mp4 "a#b.mp4" "a?b&c.mp4" "100%.mp4" "中文视频.mp4")
  copy(sample.mp4 "${name}")
endforeach()

# Music and voice messages.
set(mp3 -c:a libmp3lame -b:a 32k -ar 22050 -ac 1)
ffmpeg(music/tone_a.mp3 -f lavfi -i sine=frequency=440:duration=1 ${mp3} -metadata title=Tone\ A music/tone_a.mp3)
ffmpeg(music/tone_b.mp3 -f lavfi -i sine=frequency=660:duration=1.5 ${mp3} -metadata title=Tone\ B music/tone_b.mp3)
ffmpeg(music/tone_c.mp3 -f lavfi -i sine=frequency=880:duration=2 ${mp3} -metadata title=Tone\ C music/tone_c.mp3)
ffmpeg(music/long_tone.mp3 -f lavfi -i sine=frequency=330:duration=60 -c:a libmp3lame -b:a 8k -ar 8000 -ac 1
  -metadata title=Long\ Tone music/long_tone.mp3)
ffmpeg(voice/voice_8s.mp3 -f lavfi -i sine=frequency=300:duration=7.9 ${mp3} voice/voice_8s.mp3)
ffmpeg(voice/voice_1s.mp3 -f lavfi -i sine=frequency=300:duration=0.4 ${mp3} voice/voice_1s.mp3)
ffmpeg(music/picture.png -f lavfi -i testsrc=size=64x64:rate=1 -frames:v 1 music/picture.png)
copy(music/picture.png music/png.mp3)
if(NOT EXISTS ${OUT}/music/truncated.mp3)
  execute_process(COMMAND head -c 600 ${OUT}/music/tone_c.mp3 OUTPUT_FILE ${OUT}/music/truncated.mp3.part RESULT_VARIABLE cut)
  if(NOT cut EQUAL 0)
    message(FATAL_ERROR "make_test_media: truncated.mp3 failed")
  endif()
  file(RENAME ${OUT}/music/truncated.mp3.part ${OUT}/music/truncated.mp3)
endif()
if(NOT EXISTS ${OUT}/music/empty.mp3)
  file(TOUCH ${OUT}/music/empty.mp3)
endif()
foreach(name "a#b?c&d%.mp3" "שלום עולם.mp3")
  copy(music/tone_a.mp3 "music/${name}")
endforeach()
