import { FileText, ImagePlus } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';

import { Button } from '@/shared/ui/button';

import { FieldLabel, FieldMessage, controlAria, type FieldProps } from './field';
import {
  DEFAULT_MAX_FILE_BYTES,
  FILE_ACCEPT,
  FILE_HINT,
  fileRefusal,
  fileRefusalText,
  kilobytes,
} from './file-check';

/**
 * The preview of a picked picture, from a temporary local address made from the file itself (no network). The
 * address lives exactly as long as this image of this file: it is let go when the file changes or the picker
 * goes away, because the window stays open for days and every address kept holds the whole file in memory.
 */
function LocalPreview({ file }: { file: File }) {
  const attach = useCallback(
    (image: HTMLImageElement | null) => {
      if (image === null) return;
      const url = URL.createObjectURL(file);
      image.src = url;
      return () => {
        URL.revokeObjectURL(url);
      };
    },
    [file],
  );
  // The file's name is written right under the preview.
  return <img ref={attach} className="file-picker__preview" alt="" />;
}

interface FilePickerProps extends Omit<FieldProps, 'hint'> {
  /** The chosen file, or null. */
  file: File | null;
  /** Receives only files that passed the checks; null when the person removes the file. */
  onChange: (file: File | null) => void;
  /** The words in the empty box; "Выбрать с диска: " and the label in lower case by default. */
  invitation?: string;
  maxBytes?: number;
}

/** Picking an image or PDF that is about to be sent, with a local preview and the reasons a file is refused. */
export function FilePicker({
  file,
  onChange,
  invitation,
  maxBytes = DEFAULT_MAX_FILE_BYTES,
  ...field
}: FilePickerProps) {
  const input = useRef<HTMLInputElement>(null);
  const box = useRef<HTMLButtonElement>(null);
  const [refusal, setRefusal] = useState<string | null>(null);
  const refocusBox = useRef(false);

  useEffect(() => {
    // After "Убрать" the focused button is gone; the keyboard stays where the file was.
    if (file === null && refocusBox.current) {
      refocusBox.current = false;
      box.current?.focus();
    }
  }, [file]);

  const formError = field.error ?? '';
  const error = formError !== '' ? formError : (refusal ?? undefined);
  const aria = controlAria({ ...field, error, hint: FILE_HINT });

  return (
    <div className="field" data-invalid={error !== undefined}>
      {file === null ? (
        <FieldLabel id={field.id} label={field.label} required={field.required} />
      ) : (
        // Nothing to point a label at once a file is chosen: the only control left removes it.
        <span className="field__label" id={`${field.id}-label`}>
          {field.label}
        </span>
      )}
      <input
        ref={input}
        className="visually-hidden"
        type="file"
        accept={FILE_ACCEPT}
        tabIndex={-1}
        aria-hidden="true"
        data-file-input={field.id}
        onChange={(event) => {
          const picked = event.target.files?.[0];
          // The same file picked again after a removal must still arrive as a change.
          event.target.value = '';
          if (picked === undefined) return;
          const reason = fileRefusal(picked, maxBytes);
          setRefusal(reason === null ? null : fileRefusalText(reason, picked, maxBytes));
          if (reason === null) onChange(picked);
        }}
      />
      {file === null ? (
        <button
          ref={box}
          id={field.id}
          type="button"
          className="file-picker__box"
          onClick={() => input.current?.click()}
          {...aria}
        >
          <ImagePlus aria-hidden="true" />
          <span>{invitation ?? `Выбрать с диска: ${field.label.toLowerCase()}`}</span>
        </button>
      ) : (
        <div className="file-picker__chosen" role="group" aria-labelledby={`${field.id}-label`}>
          {file.type.startsWith('image/') ? (
            <LocalPreview file={file} />
          ) : (
            <FileText className="file-picker__document" aria-hidden="true" />
          )}
          <div className="file-picker__line">
            <span className="file-picker__name">
              {file.name} · {kilobytes(file.size)}
            </span>
            <Button
              size="small"
              onClick={() => {
                refocusBox.current = true;
                setRefusal(null);
                onChange(null);
              }}
              aria-describedby={aria['aria-describedby']}
            >
              Убрать
            </Button>
          </div>
        </div>
      )}
      <FieldMessage id={field.id} error={error} hint={FILE_HINT} />
    </div>
  );
}
